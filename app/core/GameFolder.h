#pragma once

#include <string>
#include <vector>

// The game folder, set once at window creation and only read afterwards; empty until then.
// It is set even when loading the settings failed, so that no download or launch ever works
// relative to the root of the file system.
extern std::string GameDir;

// The game folder of the current user: the application-data folder followed by ".minecraft"
// (on Linux the home folder: $HOME/.minecraft).
std::string FindGameDir();

// The installed versions: the entries of gameDir/versions that are neither hidden nor system,
// plain files included, in the order the system lists them (not sorted). Empty when the
// folder is missing. On POSIX a name starting with "." is hidden.
std::vector<std::string> ListInstalledVersions(const std::string& gameDir);

// The index of the item to select: the first item equal (case-sensitive) to savedVersion,
// else 0; -1 for an empty list.
int SelectVersionIndex(const std::vector<std::string>& items, const std::string& savedVersion);
