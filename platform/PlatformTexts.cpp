#include "platform/PlatformTexts.h"

namespace platform {

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

const char* const ErrorCaption = "Ошибка!";

std::string BytesText(std::uint64_t count) {
  // Russian takes "байта" after 2, 3 and 4, except in 12 to 14; "байт" everywhere else.
  const std::uint64_t lastTwo = count % 100;
  const std::uint64_t last = count % 10;
  const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
  return std::to_string(count) + (few ? " байта" : " байт");
}

std::string SystemErrorNumberText(long error) { return "ошибка системы " + std::to_string(error); }

std::string WriteFailedText(const std::string& path, const std::string& reason) {
  return "Не удалось записать " + Quoted(path) + ": " + reason;
}

std::string ReadFailedText(const std::string& path, const std::string& reason) {
  return "Не удалось прочитать " + Quoted(path) + ": " + reason;
}

std::string LargerThanAllowedReason(std::uint64_t maxSize) {
  return "файл больше допустимых " + BytesText(maxSize);
}

std::string Sha1FailedText(const std::string& reason) {
  return "Не удалось вычислить SHA-1: " + reason;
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
  return "Файл настроек " + Quoted(path) + " — не объект JSON; сохранённые настройки не загружены";
}

const char* const SettingsFolderUnknownText = "Папка настроек пользователя неизвестна";

std::string SetInFileText(const std::string& path, const std::string& name,
                          const std::string& example) {
  return "Впишите в файл настроек «" + path + "» строку\n\"" + name + "\": \"" + example + "\"";
}

std::string SetInRegistryText(const std::string& key, const std::string& name,
                              const std::string& example) {
  return "Создайте в разделе реестра «" + key + "» строковый параметр " + name + " со значением\n" +
         example;
}

std::string ValueNotSetText(const std::string& name, const std::string& key,
                            const std::string& reason) {
  return "Не удалось записать " + Quoted(name) + " в " + key + ": " + reason;
}

std::string KeyNotOpenedText(const std::string& key, const std::string& reason) {
  return "Не удалось открыть " + key + ": " + reason;
}

}  // namespace platform
