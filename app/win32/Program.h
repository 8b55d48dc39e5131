#pragma once

#include <windows.h>

// The Windows program, from wWinMain on: the launcher window in plain Win32, the form over it,
// and the message loop, which also runs the workers' steps when it goes idle. Returns the
// program's exit status. A window that cannot be made is reported in the default error report
// (its text captioned with the program's title), and the program ends with
// WindowNotMadeStatus once the player has closed the box.
int RunProgram(HINSTANCE instance, int showCommand);

inline constexpr int WindowNotMadeStatus = 1;
