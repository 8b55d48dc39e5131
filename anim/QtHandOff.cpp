#include "anim/QtHandOff.h"

// Temporary stand-ins until the hand-off lands.
void InstallUiHandOff() {}
bool ShutDownHandOff(std::chrono::milliseconds) { return true; }
