#pragma once

// Where the game keeps its files in a game folder, spelled once for the download, the launch
// and the version list:
//
//   <game folder>/libraries/                                 the libraries, in folders of their own
//   <game folder>/versions/                                  a folder per installed version
//   <game folder>/versions/<version>/<version>.jar           the version's client archive
//   <game folder>/versions/<version>/<version>-natives/      its native libraries
//
// Names are joined with separator: this system's, unless a caller spells another system's
// paths (the launch's tests spell Windows' on Linux). No path ends in a separator.

#include <string>

#include "platform/Folders.h"

std::string LibrariesFolder(const std::string& gameDir, char separator = platform::PathSeparator);
std::string VersionsFolder(const std::string& gameDir, char separator = platform::PathSeparator);
std::string VersionFolder(const std::string& gameDir, const std::string& version,
                          char separator = platform::PathSeparator);
std::string ClientArchive(const std::string& gameDir, const std::string& version,
                          char separator = platform::PathSeparator);
std::string NativesFolder(const std::string& gameDir, const std::string& version,
                          char separator = platform::PathSeparator);
