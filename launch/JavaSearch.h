#pragma once

// Finding a Java runtime when the Java folder holds none: where the launcher looks, in its
// order, over the places this computer offers (platform/JavaRuntimes.h).

#include <optional>
#include <string>
#include <vector>

#include "platform/JavaRuntimes.h"

enum class LaunchMode;

// The folders of places where a runtime's programs may lie, most wanted first, each once:
// JAVA_HOME's bin folder, each absolute folder of PATH (a relative one would name another
// folder for each current folder), then the bin folder of each installation (Windows: in the
// order the registry lists them; elsewhere by name). Nothing here checks what a folder holds:
// the caller looks for the program it needs.
std::vector<std::string> JavaFolderCandidates(const platform::JavaPlaces& places);

// The first folder of JavaFolderCandidates(places) that holds the program the mode starts;
// nullopt when none does.
std::optional<std::string> FindJavaFolder(LaunchMode mode, const platform::JavaPlaces& places);
