#pragma once

// What only the Windows tests need: the program's UTF-8 text as the UTF-16 of the system calls,
// and the system's own words for an error.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/DirectoryListing.h"
#include "tests/TestSupport.h"

namespace platform {
// The identity of the folder at a path (a link is followed). Empty when the folder cannot be
// examined or the path is not a folder. (platform/win32/DirectoryListing.cpp)
std::optional<FolderIdentity> IdentifyFolder(const std::string& folder);
}  // namespace platform

namespace testsupport::win32 {

inline std::wstring Wide(std::string_view utf8) { return PathOf(utf8).wstring(); }
inline std::string Utf8(std::wstring_view wide) { return TextOf(fs::path(wide)); }

// FormatMessage's text for an error number, without its line break.
inline std::string SystemText(DWORD error) {
  wchar_t buffer[512] = {};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, buffer, 512, nullptr);
  while (length > 0 &&
         (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' '))
    --length;
  return Utf8(std::wstring_view(buffer, length));
}

// Writes the text value name into the key at path below root, making the key where it is
// missing; view picks a registry view (KEY_WOW64_64KEY, KEY_WOW64_32KEY), 0 the process's own.
// False when the system refuses either.
inline bool WriteRegistryText(HKEY root, const std::wstring& path, const std::wstring& name,
                              const std::wstring& text, REGSAM view = 0, DWORD type = REG_SZ) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS written =
      RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

// The text of a window (a caption, a control's text), of this program's or another's.
inline std::wstring WindowText(HWND window) {
  wchar_t text[32768] = {};
  const auto length = SendMessageW(window, WM_GETTEXT, 32768, reinterpret_cast<LPARAM>(text));
  return std::wstring(text, static_cast<std::size_t>(length));
}

// The name of a window's class.
inline std::wstring WindowClass(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// The record of the stand-in for javaw.exe started in folder: its raw command line and its
// working folder, once it has written both. The stand-in renames its record into place whole,
// but under Wine the renamed file can for a moment not be opened yet, so its lines are waited
// for too. Empty after a generous limit.
inline std::vector<std::string> StandInRecord(const fs::path& folder) {
  constexpr auto Limit = std::chrono::seconds(20);
  constexpr auto Step = std::chrono::milliseconds(10);
  const fs::path record = folder / "stand-in-record.txt";
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  for (;;) {
    if (fs::exists(record)) {
      std::vector<std::string> lines = ReadLines(record);
      if (lines.size() >= 2) return lines;
    }
    if (std::chrono::steady_clock::now() > deadline) return {};
    std::this_thread::sleep_for(Step);
  }
}

}  // namespace testsupport::win32
