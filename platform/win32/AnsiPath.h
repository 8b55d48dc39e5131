#pragma once

// Private to the Windows sources of the platform layer, and their tests: the form of a path that
// a program of the older kind can read. Such a program (the Java runtime's launcher among them)
// takes its command line through an ANSI main(argc, argv) and opens files with the "A" calls,
// so every character outside the system's ANSI code page reaches it as "?".

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

// True when text survives the ANSI code page codePage whole: every character has a place of
// its own there, none stands in for another (no best fit: "é" is not "e"). Under the UTF-8
// ANSI code page (65001) only ASCII fits: older programs misread every other character there.
bool FitsCodePage(std::wstring_view text, unsigned codePage);

// What the conversion asks of the system, held apart so that a test can be a system without
// short names.
struct AnsiPathSystem {
  unsigned CodePage;  // the ANSI code page (GetACP)
  // The 8.3 short form of an existing path; nullopt when the path does not exist. A drive
  // without short names gives the long form back.
  std::function<std::optional<std::wstring>(const std::wstring&)> ShortPath;
};
// The running system: its ANSI code page, GetShortPathNameW.
AnsiPathSystem ThisSystem();

// path as a program of the older kind can read it: itself when it fits the code page, else the
// short form of its longest part that exists followed by the rest (a folder the game makes
// later, such as its natives folder before the first download). nullopt when that does not fit
// either.
std::optional<std::wstring> AnsiReadablePath(const std::wstring& path,
                                             const AnsiPathSystem& system);

// path up to the end of its first name that does not fit the code page; the whole path when
// every name fits.
std::wstring FirstUnfitPart(const std::wstring& path, unsigned codePage);

}  // namespace platform::win32
