#pragma once

#include <chrono>

// Connects the worker hand-off (thread/HandOff.h) to the Win32 message loop of the calling
// thread, which becomes the UI thread. A wake-up posts message to window; the window's
// procedure answers it with RunPendingSteps(), and so does the message loop when it goes
// idle. Posted messages are dispatched by every modal loop of the thread too (a message box,
// a window being moved), so steps also run while one is open. Call once the window exists.
void InstallUiHandOff(void* window, unsigned message);

// UI thread only: runs the steps requested so far; true when it ran any.
bool RunPendingSteps();

// Called on the UI thread as the window goes: every pending and later hand-off raises an error
// in its worker (ending it), so that no worker touches the window from then on.
void CloseHandOff();

// Called on the UI thread when the window has closed: closes the hand-off (CloseHandOff), then
// waits up to limit for the workers to end.
// True when none is left; otherwise the caller should end the process without running the
// destructors of anything a worker might still touch.
bool ShutDownHandOff(std::chrono::milliseconds limit);
