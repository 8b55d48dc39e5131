#include "platform/Shell.h"

#include <windows.h>
// After windows.h, which it builds on; WIN32_LEAN_AND_MEAN leaves it out.
#include <shellapi.h>

#include "platform/win32/WideText.h"

namespace platform {

namespace {

// ShellExecute's results above this are successes; the ones below are its old error numbers.
constexpr INT_PTR LastShellError = 32;

}  // namespace

bool ShowFolder(const std::string& folder, NativeWindow owner) {
  // An empty file name makes the shell show its current folder, the launcher's.
  const std::wstring file = win32::Widen(folder);
  const HINSTANCE result = ShellExecuteW(static_cast<HWND>(owner), L"open", file.c_str(), nullptr,
                                         nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > LastShellError;
}

}  // namespace platform
