#pragma once

#include "thread/UiHandOff.h"

// Connects the worker hand-off (thread/HandOff.h) to the Win32 message loop of the calling
// thread, which becomes the UI thread. A wake-up posts message to window; the window's
// procedure answers it with RunPendingSteps(), and so does the message loop when it goes
// idle. Posted messages are dispatched by every modal loop of the thread too (a message box,
// a window being moved), so steps also run while one is open. Call once the window exists.
void InstallUiHandOff(void* window, unsigned message);

// UI thread only: runs the steps requested so far; true when it ran any.
bool RunPendingSteps();
