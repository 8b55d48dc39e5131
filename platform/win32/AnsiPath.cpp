/*
 * Finds a form of a path that survives an ANSI code page, and names the part that stands in the
 * way when none does. AnsiReadablePath tests the whole path with FitsCodePage, then asks for the
 * short form of ever shorter leading parts and tests the joined result again. The code page and
 * the short-name lookup come in as an AnsiPathSystem, which ThisSystem fills from Windows.
 */
#include "platform/win32/AnsiPath.h"

#include <windows.h>

#include <algorithm>

namespace platform::win32 {

namespace {

constexpr std::wstring_view Separators = L"\\/";
// "C:\": a drive's root, below which no part of a path is cut off.
constexpr std::size_t DriveRootLength = 3;

std::optional<std::wstring> SystemShortPath(const std::wstring& path) {
  // Without a buffer the call counts the closing NUL, on success with one it does not; hence the
  // final resize.
  DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring shortForm(length, L'\0');
  length = GetShortPathNameW(path.c_str(), shortForm.data(), length);
  // A length past the buffer: the path changed between the two calls.
  if (length == 0 || length >= shortForm.size()) return std::nullopt;
  shortForm.resize(length);
  return shortForm;
}

// Whether text comes back unchanged from codePage: for the code pages that refuse to tell
// whether a default character was used (the ISO-2022 and GB 18030 families among them).
bool SurvivesRoundTrip(std::wstring_view text, unsigned codePage) {
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  const int back = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  // A failed conversion back leaves this empty, which never equals text: FitsCodePage has already
  // answered for empty text.
  std::wstring again(static_cast<std::size_t>(std::max(back, 0)), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), length, again.data(), back);
  return again == text;
}

}  // namespace

bool FitsCodePage(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return true;
  if (codePage == CP_UTF8)
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(),
                          static_cast<int>(text.size()), nullptr, 0, nullptr, &usedDefault);
  if (length > 0) return !usedDefault;
  // Zero means the conversion refused these arguments, not that a character is missing.
  return SurvivesRoundTrip(text, codePage);
}

AnsiPathSystem ThisSystem() { return {GetACP(), SystemShortPath}; }

std::optional<std::wstring> AnsiReadablePath(const std::wstring& path,
                                             const AnsiPathSystem& system) {
  if (FitsCodePage(path, system.CodePage)) return path;
  std::wstring existing = path;
  std::wstring rest;
  for (;;) {
    if (std::optional<std::wstring> shortForm = system.ShortPath(existing)) {
      std::wstring readable = *shortForm + rest;
      if (FitsCodePage(readable, system.CodePage)) return readable;
      // Cutting further would only leave more names in their long form.
      return std::nullopt;
    }
    const std::size_t cut = existing.find_last_of(Separators);
    if (cut == std::wstring::npos || cut < DriveRootLength) return std::nullopt;
    // With "C:\Jeux\été\bin" missing, cut is 11: rest becomes "\bin", its separator kept for the
    // join, and existing "C:\Jeux\été".
    rest.insert(0, existing, cut);
    existing.resize(cut);
  }
}

std::wstring FirstUnfitPart(const std::wstring& path, unsigned codePage) {
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find_first_of(Separators, start);
    if (end == std::wstring::npos) end = path.size();
    // Doubled separators give an empty name, which fits.
    if (!FitsCodePage(std::wstring_view(path).substr(start, end - start), codePage))
      return path.substr(0, end);
    start = end + 1;
  }
  return path;
}

}  // namespace platform::win32
