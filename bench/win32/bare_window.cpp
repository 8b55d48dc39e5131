// The yardstick of the Windows start-up benchmark: a plain Win32 window of the launcher's
// client size with one line of text, and nothing else.

#include <windows.h>

#include "bench/win32/BareWindow.h"

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  HWND window = CreateBareWindow(instance, L"BareWindow", Procedure);
  CreateWindowExW(0, L"STATIC", L"Текст", WS_CHILD | WS_VISIBLE, 16, 16, 100, 13, window, nullptr,
                  instance, nullptr);
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
