#pragma once

#include <string>

namespace platform {

// The system's handle of a window of the launcher (on Windows an HWND), for what the system
// shows on the window's behalf; nullptr where there is none or the system needs none.
using NativeWindow = void*;

// Asks the desktop to show folder in its file browser and returns at once, without waiting for
// the browser. An empty folder means the launcher's current working folder. owner is the
// window the browser is shown for.
// Windows: the shell opens it (ShellExecute, verb "open"), an empty folder as the full path of
// the current folder; false when the shell refuses (a folder that does not exist among other
// things) or the current folder cannot be told.
// Linux: starts `xdg-open <folder>` (found on PATH) as a child process with its argument list,
// never through a shell, detached in a session of its own, so no zombie stays. A relative
// folder is made absolute first, so that no folder name can pass for an option of the opener.
// False when there is nothing to show (the current folder has gone away) or the opener could
// not be started at all; what the opener does afterwards (a folder that does not exist, no
// file browser) is its own business and is reported by it, if at all.
bool ShowFolder(const std::string& folder, NativeWindow owner = nullptr);

}  // namespace platform
