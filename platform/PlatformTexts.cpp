/*
 * Holds the wording of the platform layer's messages and the helpers that format the numbers,
 * sizes and system texts inside them. Functions ending in Reason give lower-case fragments without
 * a full stop, which callers can pass as the reason of a FailedText function, where they follow a
 * colon. Apart from constants the code keeps no state, so each text depends on its arguments
 * alone.
 */
#include "platform/PlatformTexts.h"

#include <cstdio>

namespace platform {

namespace {

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

constexpr std::uint64_t Thousand = 1000;
constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t GiB = 1024 * MiB;

// 189285 as "189 285".
std::string Grouped(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // A space goes in wherever the digits still to come form whole groups of three: for 189285
    // that is at 3, with 3 left. The test of at keeps a six-digit number from starting with a
    // space.
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ' ';
    grouped += digits[at];
  }
  return grouped;
}

// The first letter of a system's text in lower case, so that it reads as a reason after a
// colon: the Latin and Cyrillic capitals, which are all the systems' texts begin with.
std::string FirstLetterLowered(std::string text) {
  if (text.empty()) return text;
  // Plain char may be signed, and then the byte 0xD0 would be negative and never equal the
  // constant below.
  const auto first = static_cast<unsigned char>(text[0]);
  if (first >= 'A' && first <= 'Z') {
    text[0] = static_cast<char>(first - 'A' + 'a');
  } else if (first == 0xD0 && text.size() > 1) {
    // UTF-8 of U+0401 (Ё) and U+0410 to U+042F (А to Я).
    const auto second = static_cast<unsigned char>(text[1]);
    // The lower-case letter is D1 91 in UTF-8, so both bytes of D0 81 change.
    if (second == 0x81) {
      text.replace(0, 2, "ё");
    } else if (second >= 0x90 && second <= 0x9F) {
      // The lead byte stays D0 for this half of the alphabet: А, D0 90, becomes а, D0 B0.
      text[1] = static_cast<char>(second + 0x20);  // а to п
    } else if (second >= 0xA0 && second <= 0xAF) {
      // From р on, the lower-case letters lie under the next lead byte: Р, D0 A0, becomes р, D1
      // 80.
      text[0] = static_cast<char>(0xD1);
      text[1] = static_cast<char>(second - 0x20);  // р to я
    }
  }
  return text;
}

// Strips stops, blanks and line ends in any mixture, so "Access is denied.\r\n" loses three
// characters. A text made of nothing else comes back empty, which UnknownSystemErrorText relies on
// to fall back to the number.
std::string WithoutFinalStop(std::string text) {
  while (!text.empty() &&
         (text.back() == '.' || text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

}  // namespace

// The header's extern declaration gives this constant external linkage; without it, a const at
// namespace scope would be visible in this source file only.
const char* const ErrorCaption = "Ошибка!";

std::string BytesText(std::uint64_t count) {
  // Russian takes "байта" after 2, 3 and 4, except in 12 to 14; "байт" everywhere else.
  const std::uint64_t lastTwo = count % 100;
  const std::uint64_t last = count % 10;
  // The last digit chooses the form and the last two can veto it: 22 and 104 give "байта", while
  // 12 and 112 give "байт".
  const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
  return Grouped(count) + (few ? " байта" : " байт");
}

std::string SizeLimitText(std::uint64_t size) {
  // Gigabytes are tested first because a whole number of them is also a whole number of megabytes,
  // and 1 GiB would read "1 024 МБ". 1536 MiB is no whole gigabyte and gives "1 536 МБ"; the lower
  // bounds send 0 on to BytesText.
  if (size >= GiB && size % GiB == 0) return Grouped(size / GiB) + " ГБ";
  if (size >= MiB && size % MiB == 0) return Grouped(size / MiB) + " МБ";
  return BytesText(size);
}

std::string SystemFaultReason(SystemFault fault) {
  // Without a default label, compilers that check switches over enums can warn when a new kind has
  // no words here.
  switch (fault) {
    case SystemFault::NoSpace:
      return "на диске нет места — освободите его";
    case SystemFault::QuotaExceeded:
      return "превышена дисковая квота";
    case SystemFault::AccessDenied:
      return "нет доступа (файл занят игрой или не хватает прав)";
    case SystemFault::FileBusy:
      return "файл занят другой программой — закройте игру";
    case SystemFault::ReadOnlyDisk:
      return "диск только для чтения";
    case SystemFault::NotFound:
      return "файл или папка не найдены";
    case SystemFault::PathTooLong:
      return "слишком длинный путь";
    case SystemFault::DiskError:
      return "ошибка диска";
    case SystemFault::NotAProgram:
      return "это не программа для этой системы";
    case SystemFault::OutOfResources:
      return "не хватает памяти или ресурсов системы";
    case SystemFault::Unknown:
      break;
  }
  return {};
}

std::string UnknownSystemErrorText(long error, const std::string& systemText) {
  // For error 5 with "Access is denied.\r\n" the result is "access is denied (системная ошибка
  // 5)".
  const std::string text = FirstLetterLowered(WithoutFinalStop(systemText));
  if (text.empty()) return SystemErrorNumberText(error);
  return text + " (" + SystemErrorNumberText(error) + ")";
}

std::string SystemErrorNumberText(long error) {
  return "системная ошибка " + std::to_string(error);
}

std::string SystemStatusText(unsigned long status) {
  char hex[16] = {};
  // The number is padded to eight digits, so 5 gives "0x00000005"; a 32-bit status takes 11 of the
  // 16 bytes with its NUL, and snprintf never writes past the size it is given.
  std::snprintf(hex, sizeof hex, "0x%08lX", status);
  return std::string("системная ошибка ") + hex;
}

std::string InternalErrorText(const std::string& kind) {
  return "внутренняя ошибка лаунчера (" + kind + ")";
}

std::string WriteFailedText(const std::string& path, const std::string& reason) {
  return "Не удалось записать файл " + Quoted(path) + ": " + reason;
}

std::string ReadFailedText(const std::string& path, const std::string& reason) {
  return "Не удалось прочитать файл " + Quoted(path) + ": " + reason;
}

std::string LargerThanAllowedReason(std::uint64_t maxSize) {
  return "файл больше допустимого размера (" + SizeLimitText(maxSize) + ")";
}

std::string Sha1FailedText(const std::string& reason) {
  return "Не удалось посчитать контрольную сумму SHA-1: " + reason;
}

std::string ProtectFailedText(const std::string& reason) {
  return "Не удалось защитить данные: " + reason;
}

const char* const NoRandomnessReason = "нет источника случайных чисел";
const char* const DataFolderUnknownReason = "папка данных пользователя неизвестна";

std::string KeyFileDamagedReason(const std::string& path) {
  return "файл ключа " + Quoted(path) + " не читается или повреждён";
}

std::string KeyFileUnreadableReason(const std::string& path) {
  return "файл ключа " + Quoted(path) + " не читается";
}

// A fragment to stand as the reason within another message; FolderNotMadeText is the full sentence
// with a cause of its own.
std::string FolderNotMadeReason(const std::string& folder) {
  return "не удалось создать " + Quoted(folder);
}

std::string NotUtf8ValueText(const std::string& name) {
  return "Значение " + Quoted(name) + " — не текст UTF-8";
}

std::string FolderNotMadeText(const std::string& folder, const std::string& reason) {
  return "Не удалось создать папку " + Quoted(folder) + ": " + reason;
}

std::string KeepAsideFailedText(const std::string& path, const std::string& aside,
                                const std::string& reason) {
  return "Не удалось сохранить " + Quoted(path) + " как " + Quoted(aside) + ": " + reason;
}

std::string SettingsFileNotObjectText(const std::string& path) {
  return "Файл настроек " + Quoted(path) +
         " повреждён (в нём не объект JSON), сохранённые настройки не загружены";
}

const char* const SettingsFolderUnknownText = "Папка настроек пользователя неизвестна";

std::string SetInFileText(const std::string& path, const std::string& name,
                          const std::string& example) {
  // The second line is a JSON member for the player to copy. Name and example go in as they are,
  // so neither may hold a character that JSON needs escaped, such as a quote or a backslash.
  return "Впишите в файл настроек «" + path + "» строку\n\"" + name + "\": \"" + example + "\"";
}

std::string SetInRegistryText(const std::string& key, const std::string& name,
                              const std::string& example) {
  return "Создайте в разделе реестра «" + key + "» строковый параметр " + name + " со значением\n" +
         example;
}

std::string ValueNotSetText(const std::string& name, const std::string& key,
                            const std::string& reason) {
  // The key stands without quotation marks, unlike the name, so the caller's wording of it reads
  // as part of the sentence.
  return "Не удалось записать " + Quoted(name) + " в " + key + ": " + reason;
}

std::string KeyNotOpenedText(const std::string& key, const std::string& reason) {
  return "Не удалось открыть " + key + ": " + reason;
}

}  // namespace platform
