#pragma once

// The yardstick window of the Windows benchmarks: a plain window of the launcher's frame and
// client size, with nothing of the launcher's in it.

#include <windows.h>

// Registers className with procedure and makes a window of it, not yet shown.
inline HWND CreateBareWindow(HINSTANCE instance, const wchar_t* className, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, 331, 377};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  return CreateWindowExW(0, className, L"Bare window", style, CW_USEDEFAULT, CW_USEDEFAULT,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                         instance, nullptr);
}
