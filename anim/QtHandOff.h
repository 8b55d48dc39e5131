#pragma once

#include <chrono>

// Connects the worker hand-off to the Qt event loop of the calling thread, which becomes the
// UI thread: handed-off steps run there, one at a time, also inside modal loops (message boxes).
// Call once, after the QApplication exists.
void InstallUiHandOff();

// Called when the window has closed: every pending and later hand-off raises an error in its
// worker (ending it), then waits up to limit for the workers to end. True when none is left.
bool ShutDownHandOff(std::chrono::milliseconds limit);
