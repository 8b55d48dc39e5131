// The Windows program's entry: the common controls, then the program itself
// (app/win32/Program.h).
#include <windows.h>

#include <commctrl.h>

#include "app/win32/Program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  return RunProgram(instance, showCommand);
}
