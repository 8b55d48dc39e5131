#pragma once

#include <string>

namespace platform {

// Asks the desktop to show folder in its file browser and returns at once, without waiting for
// the browser. On Linux this starts `xdg-open <folder>` (found on PATH) as a child process with
// its argument list, never through a shell, detached in a session of its own, so no zombie
// stays. A relative folder is made absolute first, so that no folder name can pass for an
// option of the opener.
// False when the opener could not be started at all; what the opener does afterwards (a folder
// that does not exist, no file browser) is its own business and is reported by it, if at all.
bool ShowFolder(const std::string& folder);

}  // namespace platform
