#pragma once

#include <chrono>

// The UI thread's end of the hand-off, the same on every system. The wake-up that installs it is
// this system's own (thread/QtHandOff.h, thread/Win32HandOff.h), and so is CloseHandOff, which
// each defines beside it.

// Called on the UI thread as the window goes: every pending and later hand-off raises an error
// in its worker (ending it), so that no worker touches the window from then on.
void CloseHandOff();

// Called on the UI thread when the window has closed: closes the hand-off (CloseHandOff), then
// waits up to limit for the workers to end.
// True when none is left; otherwise the caller should end the process without running the
// destructors of anything a worker might still touch.
bool ShutDownHandOff(std::chrono::milliseconds limit);
