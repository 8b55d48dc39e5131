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

// True when version names one folder in versions/ and nothing else: not empty, not "." or "..",
// with no separator of either system, no drive's colon and no control character ("1.6.2",
// "1.5.2-forge"). Any other text would lead the folders below elsewhere.
bool IsVersionName(const std::string& version);

std::string LibrariesFolder(const std::string& gameDir, char separator = platform::PathSeparator);
std::string VersionsFolder(const std::string& gameDir, char separator = platform::PathSeparator);
std::string VersionFolder(const std::string& gameDir, const std::string& version,
                          char separator = platform::PathSeparator);
std::string ClientArchive(const std::string& gameDir, const std::string& version,
                          char separator = platform::PathSeparator);
// Throws std::invalid_argument for a version that is not a version name (IsVersionName): the
// natives folder is made, filled and swept, and must never lie outside versions/.
std::string NativesFolder(const std::string& gameDir, const std::string& version,
                          char separator = platform::PathSeparator);
