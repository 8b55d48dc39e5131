#pragma once

#include <string>

// Removes what an interrupted download left in the folders of the game file list, as gameDir
// and version place them: the temporary files of the list's own files, named as the atomic
// writer names them (platform::IsTemporaryFileOf) and nothing else. A file that cannot be
// removed stays; it is litter, and no run needs it gone. Only safe while no other download
// can be writing there, under the game folder's hold.
void RemoveLeftoverTemporaryFiles(const std::string& gameDir, const std::string& version);
