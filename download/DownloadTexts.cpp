#include "download/DownloadTexts.h"

#include "platform/PlatformTexts.h"

namespace {

using platform::BytesText;

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += "'";
  return quoted;
}

std::string SettingHolds(const std::string& setting, const std::string& value) {
  return "Настройка " + Quoted(setting) + " содержит " + Quoted(value) + ": ";
}

}  // namespace

const char* const DoneText = "Загрузка завершена";
const char* const DoneCaption = "Успешно";
const char* const FailedTextPrefix = "Не удалось скачать ";
const char* const UnpackFailedTextPrefix = "Не удалось распаковать ";
const char* const LogLinePrefix = "Скачан ";
const char* const UnpackedLinePrefix = "Распакован ";
const char* const AlreadyDownloadingText =
    "Игра уже скачивается в другом окне лаунчера. Дождитесь конца той загрузки и попробуйте "
    "снова";
const char* const LockFailedTextPrefix = "Не удалось начать загрузку в папку игры";
const char* const RunBrokeTextPrefix = "Загрузка прервана";

std::string NoFileServerText(const std::string& howToSet) {
  return "Не задан сервер файлов игры: этот лаунчер собран без его адреса.\n" + howToSet +
         "\nЛаунчеру, собранному для вашего сервера, это не нужно";
}

const char* const GameFilesBaseUrlExample = "http://<сервер>/Minecraft.Download/";

std::string NotHttpUrlText(const std::string& url) {
  return "Адрес не начинается с http://: " + url;
}

std::string BlankInUrlText(const std::string& url) {
  return "В адресе пробел или управляющий символ: " + url;
}

std::string BadPortText(const std::string& url) { return "Неверный порт в адресе: " + url; }

std::string NoHostText(const std::string& url) { return "В адресе нет имени сервера: " + url; }

const char* const DownloadStoppedText = "Загрузка остановлена";

std::string ServerNotFoundText(const std::string& host, const std::string& reason) {
  return "Не удалось найти сервер " + host + ": " + reason;
}

std::string ConnectFailedText(const std::string& server, const std::string& reason) {
  return "Не удалось подключиться к " + server + ": " + reason;
}

std::string AnswerFailedText(const std::string& server, const std::string& reason) {
  return "Не удалось получить ответ от " + server + ": " + reason;
}

std::string BodyAnnouncedTooLongText(std::uint64_t announced, std::uint64_t limit) {
  return "Сервер объявил размер " + BytesText(announced) +
         ", допустимый размер: " + BytesText(limit);
}

std::string BodyPassedLimitText(std::uint64_t limit) {
  return "Файл превысил допустимый размер: " + BytesText(limit);
}

std::string StatusRefusedText(unsigned status, const std::string& reasonPhrase) {
  return "Сервер ответил: " + std::to_string(status) + " " + reasonPhrase;
}

const char* const TimedOutReason = "время ожидания истекло";
const char* const ClosedEarlyReason = "соединение закрыто до конца файла";
const char* const ClosedWithoutAnswerReason = "сервер закрыл соединение, не ответив";
const char* const NameNotFoundReason = "такого имени нет";
const char* const NameServerSilentReason = "сервер имён не ответил, имя пока не найдено";

std::string SizeDiffersText(std::uint64_t expected, std::uint64_t received) {
  return "Размер не совпадает: ожидалось " + BytesText(expected) + ", получено " +
         std::to_string(received);
}

std::string SizeExceededText(std::uint64_t expected) {
  return "Размер не совпадает: ожидалось " + BytesText(expected) + ", получено больше";
}

std::string Sha1DiffersText(const std::string& expected, const std::string& received) {
  return "Контрольная сумма не совпадает: ожидалась SHA-1 " + expected + ", получена " + received;
}

std::string NativePlaceText(std::string_view native, std::string_view archive) {
  std::string place(native);
  place += " из ";
  place += archive;
  return place;
}

std::string NativeSizeDiffersText(const std::string& place, std::uint64_t expected,
                                  std::uint64_t received) {
  return "Файл не совпадает с " + place + ": ожидалось " + BytesText(expected) + ", получено " +
         std::to_string(received);
}

std::string NativeSizeExceededText(const std::string& place, std::uint64_t expected) {
  return "Файл не совпадает с " + place + ": ожидалось " + BytesText(expected) +
         ", получено больше";
}

std::string NativeBytesDifferText(const std::string& place, std::uint64_t firstByte) {
  return "Файл не совпадает с " + place + ", начиная с байта " + std::to_string(firstByte);
}

std::string ArchiveMissingText(std::string_view archive) {
  return "Файл нельзя проверить: архива " + std::string(archive) + " нет в папке игры";
}

std::string ArchiveUnreadableText(std::string_view archive, const std::string& reason) {
  return "Файл нельзя проверить: архив " + std::string(archive) + " не читается. " + reason;
}

std::string ArchiveDamagedText(std::string_view archive, const std::string& detail) {
  return "Файл нельзя проверить: архив " + std::string(archive) + " повреждён (" + detail + ")";
}

std::string ArchiveLacksText(std::string_view archive, std::string_view native) {
  return "Файл нельзя проверить: в архиве " + std::string(archive) + " нет " + std::string(native);
}

std::string UnpackArchiveDamagedText(std::string_view archive, const std::string& detail) {
  return "Архив " + std::string(archive) + " повреждён (" + detail + ")";
}

std::string UnpackArchiveLacksText(std::string_view archive, std::string_view native) {
  return "В архиве " + std::string(archive) + " нет " + std::string(native);
}

std::string ZipDamagedText(const std::string& detail) { return "Архив повреждён (" + detail + ")"; }

const char* const NoZipDirectoryReason =
    "в конце нет оглавления zip: это не архив zip, или он обрезан";
const char* const Zip64ArchiveReason = "архивы ZIP64 не поддерживаются";
const char* const SeveralDisksReason = "архивы на нескольких дисках не поддерживаются";
const char* const DirectoryOutsideReason = "оглавление zip лежит за пределами архива";
const char* const ArchiveShrankReason = "архив стал короче, пока его читали";

std::string DirectoryTooLargeText(std::uint64_t size, std::uint64_t limit) {
  return "оглавление zip занимает " + BytesText(size) + ", а допустимо не больше " +
         std::to_string(limit);
}

std::string DirectoryEntryDamagedText(int entry) {
  return "запись " + std::to_string(entry) + " оглавления zip повреждена";
}

std::string DirectoryEntryOverrunText(int entry) {
  return "запись " + std::to_string(entry) + " оглавления zip выходит за его конец";
}

std::string Zip64MemberText(const std::string& member) {
  return member + ": элементы ZIP64 не поддерживаются";
}

std::string MemberTooLargeText(const std::string& member, std::uint64_t declared,
                               std::uint64_t limit) {
  return member + " заявляет " + BytesText(declared) + ", а допустимо не больше " +
         std::to_string(limit);
}

std::string MemberEncryptedText(const std::string& member) { return member + " зашифрован"; }

std::string MemberMethodText(const std::string& member, unsigned method) {
  return member + " сжат методом " + std::to_string(method) + ", который не поддерживается";
}

std::string NoMemberHeaderText(const std::string& member) {
  return "оглавление zip не ведёт к заголовку " + member;
}

std::string MemberHeaderMismatchText(const std::string& member) {
  return "заголовок " + member + " называет другой элемент";
}

std::string MemberDataOverrunText(const std::string& member) {
  return "данные " + member + " выходят за конец элементов архива";
}

std::string StoredSizeMismatchText(const std::string& member, std::uint64_t stored,
                                   std::uint64_t declared) {
  return member + " хранится в " + BytesText(stored) + ", а заявляет " + std::to_string(declared);
}

std::string InflatesToMoreText(const std::string& member, std::uint64_t declared) {
  return member + " распаковывается в большее, чем заявленные " + BytesText(declared);
}

std::string DeflateDamagedText(const std::string& member, const std::string& zlibMessage) {
  return "сжатые данные " + member + " повреждены: " + zlibMessage;
}

std::string DeflateCutShortText(const std::string& member) {
  return "сжатые данные " + member + " обрываются";
}

std::string InflatesToLessText(const std::string& member, std::uint64_t produced,
                               std::uint64_t declared) {
  return member + " распаковывается в " + BytesText(produced) + ", а заявляет " +
         std::to_string(declared);
}

std::string CrcFailedText(const std::string& member) {
  return member + " не проходит проверку CRC-32";
}

std::string BaseUrlRefusedText(const std::string& setting, const std::string& value,
                               const std::string& builtIn) {
  return SettingHolds(setting, value) +
         "это не адрес http://, оканчивающийся на \"/\"; используется встроенный " + builtIn;
}

std::string ClientSha1RefusedText(const std::string& setting, const std::string& value) {
  return SettingHolds(setting, value) +
         "это не SHA-1 из 40 шестнадцатеричных цифр; клиент проверяется как прежде";
}

std::string VerifyRefusedText(const std::string& setting, const std::string& value,
                              bool verifying) {
  return SettingHolds(setting, value) + "это ни \"1\", ни \"0\"; файлы игры " +
         (verifying ? "проверяются" : "не проверяются") + " как прежде";
}
