#pragma once

#include <chrono>

// Connects the worker hand-off (thread/HandOff.h) to the Qt event loop of the calling thread,
// which becomes the UI thread: handed-off steps run there, one at a time, also inside modal
// loops (message boxes), since the wake-up is a posted event. Call once, after the
// QApplication exists; a later call starts a fresh hand-off (tests).
void InstallUiHandOff();

// Called on the UI thread as the window goes: every pending and later hand-off raises an error
// in its worker (ending it), so that no worker touches the window from then on.
void CloseHandOff();

// Called on the UI thread when the window has closed: closes the hand-off (CloseHandOff), then
// waits up to limit for the workers to end.
// True when none is left; otherwise the caller should end the process without running the
// destructors of anything a worker might still touch.
bool ShutDownHandOff(std::chrono::milliseconds limit);
