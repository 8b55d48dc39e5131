// Kestorin.exe as its end-to-end test runs it: the program itself, with one difference. The
// mirror that test serves holds stand-ins for the game files, which no published sum fits, so
// here the checks of that mirror take the published ones' place before the program starts.
// Nothing is turned off: every file the program fetches is still checked before it is kept.

#include "download/FileCheck.h"
#include "tests/TestGameFiles.h"
#include "tests/win32/WindowMirror.h"

namespace {

// Runs before wWinMain. GameFileChecks is a constant of the build, in place before any
// constructor, so this one replaces it whatever the order the linker gave them.
[[maybe_unused]] const bool MirrorChecksInPlace = [] {
  GameFileChecks = testfiles::MirrorChecks(WindowMirrorSize);
  return true;
}();

}  // namespace
