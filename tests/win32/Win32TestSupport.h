#pragma once

// What only the Windows tests need: the program's UTF-8 text as the UTF-16 of the system calls,
// and the system's own words for an error.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/TestSupport.h"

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
