#pragma once

#include "thread/UiHandOff.h"

// Connects the worker hand-off (thread/HandOff.h) to the Qt event loop of the calling thread,
// which becomes the UI thread: handed-off steps run there, one at a time, also inside modal
// loops (message boxes), since the wake-up is a posted event. Call once, after the
// QApplication exists; a later call starts a fresh hand-off (tests).
void InstallUiHandOff();
