#pragma once

#include <string>
#include <vector>

// The game folder, set once at window creation and only read afterwards.
// Empty until then (and when window creation stops before it is set).
extern std::string GameDir;

// The game folder of the current user: the application-data folder followed by ".minecraft"
// (on Linux the home folder: $HOME/.minecraft).
std::string FindGameDir();

// The installed versions: the entries of gameDir/versions that are neither hidden nor system,
// in the order the system lists them. Empty when the folder is missing.
std::vector<std::string> ListInstalledVersions(const std::string& gameDir);

// The index of the item to select: the first item equal (case-sensitive) to savedVersion,
// else 0; -1 for an empty list.
int SelectVersionIndex(const std::vector<std::string>& items, const std::string& savedVersion);
