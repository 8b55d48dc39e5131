// Kestorin.exe as its end-to-end test runs it: the program itself, with one difference. The
// mirror that test serves holds stand-ins for the game files, which no published sum fits, so
// this program is linked with the checks of that mirror in place of the published ones (the
// build's definition of GameFileChecks lies alone in its file of the download library, which
// the linker then leaves out). Nothing is turned off: every file the program fetches is still
// checked before it is kept.

#include "download/FileCheck.h"
#include "tests/TestGameFiles.h"
#include "tests/win32/WindowMirror.h"

// Made before wWinMain, which is where the window and its download settings are made.
const FileChecks GameFileChecks = testfiles::MirrorChecks(WindowMirrorSize);
