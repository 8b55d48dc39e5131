/*
 * Words the download's messages in Russian, as constants and as functions that join fixed phrases
 * with the caller's names and figures. The texts nest: short reasons begin in lower case and have
 * no full stop, because outer texts set them after a colon or in brackets. A zip detail, for
 * example, goes into ZipDamagedText or ArchiveDamagedText. Sizes pass through BytesText and
 * SizeLimitText, so they read alike throughout, and advice to the player goes last. Nothing here
 * keeps state.
 */
#include "download/DownloadTexts.h"

#include "platform/PlatformTexts.h"

namespace {

using platform::BytesText;
using platform::SizeLimitText;

std::string Quoted(std::string_view text) {
  std::string quoted = "«";
  // Appended with += because a std::string and a string_view cannot simply be joined with + here.
  quoted += text;
  quoted += "»";
  return quoted;
}

// Ends in a colon and a space, so each caller continues the same sentence with what would fit.
std::string SettingRefused(const std::string& setting, const std::string& value) {
  return "Значение " + Quoted(value) + " настройки " + setting + " не подходит: ";
}

// What the player can do, on the last line of a box.
constexpr const char* CheckServerAdvice =
    "Проверьте подключение к интернету и адрес сервера файлов";
// For failures that another fetch may cure: a broken transfer, a failed size or sum check, a
// damaged archive.
constexpr const char* TryAgainAdvice = "Нажмите «Скачать» ещё раз";

constexpr unsigned NotFoundStatus = 404;
constexpr unsigned UnauthorizedStatus = 401;
constexpr unsigned ForbiddenStatus = 403;
constexpr unsigned ProxyAuthenticationStatus = 407;

// The named codes are all 4xx and the ranges lie outside them, so the tests do not overlap. Other
// codes, such as 400 or 429, get the last, general text.
std::string StatusReason(unsigned status) {
  if (status == NotFoundStatus) return "файла нет на сервере";
  // 407 comes from a proxy and not from the file server, but the player reads the same words.
  if (status == UnauthorizedStatus || status == ForbiddenStatus ||
      status == ProxyAuthenticationStatus)
    return "доступ к файлу запрещён";
  if (status >= 300 && status < 400) return "перенаправления не поддерживаются";
  if (status >= 500 && status < 600) return "ошибка на сервере, попробуйте позже";
  return "запрос не принят";
}

}  // namespace

const char* const DoneText = "Загрузка завершена";
const char* const DoneCaption = "Успешно";
// This and the next three end in a space, since the name follows on the same line.
const char* const FailedTextPrefix = "Не удалось скачать ";
const char* const UnpackFailedTextPrefix = "Не удалось распаковать ";
const char* const LogLinePrefix = "Скачан ";
const char* const UnpackedLinePrefix = "Распакован ";
const char* const AlreadyDownloadingText =
    "Игра уже скачивается в другом окне лаунчера. Дождитесь, пока скачивание закончится, и "
    "нажмите «Скачать» снова";
// No space or line break at the end, here or in RunBrokeTextPrefix: whoever adds the reason also
// adds the break.
const char* const LockFailedTextPrefix = "Не удалось начать скачивание в папку игры";
const char* const RunBrokeTextPrefix = "Скачивание прервано";

// howToSet gets its own place between two fixed sentences, so it needs no line break at either
// end.
std::string NoFileServerText(const std::string& howToSet) {
  return "Не задан сервер файлов игры: этот лаунчер собран без его адреса.\n" + howToSet +
         "\nЛаунчеру, собранному для вашего сервера, это не нужно";
}

// The part in angle brackets is for the player to replace; the text is not a usable address as it
// stands.
const char* const GameFilesBaseUrlExample = "http://<сервер>/Minecraft.Download/";

std::string NotHttpUrlText(const std::string& url) {
  return "Адрес " + Quoted(url) + " должен начинаться с http://";
}

std::string BlankInUrlText(const std::string& url) {
  return "В адресе " + Quoted(url) + " есть пробел или управляющий символ";
}

std::string BadPortText(const std::string& url) {
  return "В адресе " + Quoted(url) + " неверный порт";
}

std::string NoHostText(const std::string& url) {
  return "В адресе " + Quoted(url) + " нет имени сервера";
}

const char* const DownloadStoppedText = "Скачивание остановлено";

// Takes the host alone, since a port plays no part in looking up a name. ConnectFailedText names
// the port too, as that may be what is wrong.
std::string ServerNotFoundText(const std::string& host, const std::string& reason) {
  return "Сервер файлов " + host + " не найден: " + reason + "\n" + CheckServerAdvice;
}

std::string ConnectFailedText(const std::string& server, const std::string& reason) {
  return "Не удалось подключиться к серверу файлов " + server + ": " + reason + "\n" +
         CheckServerAdvice;
}

// The advice here is to try again, not to check the address as in the two texts above.
std::string AnswerFailedText(const std::string& server, const std::string& reason) {
  return "Не удалось получить файл с сервера файлов " + server + ": " + reason + "\n" +
         TryAgainAdvice;
}

std::string BodyAnnouncedTooLongText(std::uint64_t announced, std::uint64_t limit) {
  return "Сервер файлов сообщил размер " + BytesText(announced) + ", а допустимый размер — " +
         SizeLimitText(limit);
}

// Gives only the limit: when a body passes it, the full length is not yet known.
std::string BodyPassedLimitText(std::uint64_t limit) {
  return "Файл больше допустимого размера (" + SizeLimitText(limit) + ")";
}

// For 404 this reads "Сервер файлов ответил кодом 404: файла нет на сервере".
std::string StatusRefusedText(unsigned status) {
  return "Сервер файлов ответил кодом " + std::to_string(status) + ": " + StatusReason(status);
}

// A wrong port can show as a refused connection or as an answer that is not HTTP, so NotHttpReason
// carries the same hint.
const char* const RefusedReason = "сервер отклонил подключение (не тот порт?)";
const char* const ResetReason = "соединение разорвано";
const char* const TimedOutReason = "сервер не отвечает";
const char* const UnreachableReason = "нет связи с сервером (сеть или брандмауэр)";
const char* const NameNotFoundReason = "такого имени не существует";
const char* const NoIpv4AddressReason = "у сервера нет адреса IPv4";
const char* const NameServerSilentReason = "DNS-сервер не ответил, попробуйте позже";
// For a connection that closed partway through the file; ClosedWithoutAnswerReason is for one that
// closed with no answer.
const char* const ClosedEarlyReason = "соединение оборвалось до конца файла";
const char* const ClosedWithoutAnswerReason = "сервер закрыл соединение, не ответив";
const char* const AnswerTooLargeReason = "ответ сервера слишком большой";
const char* const NotHttpReason = "сервер ответил не по HTTP (не тот порт?)";
const char* const BadAnswerReason = "сервер прислал повреждённый ответ";
const char* const BadChunkReason = "ошибка в передаче файла частями";

// The category is needed beside the number, because the same number can mean different errors in
// different categories.
std::string UnknownNetworkErrorText(const std::string& category, int error) {
  return "сетевая ошибка (" + category + " " + std::to_string(error) + ")";
}

// Both parameters have one type, so the compiler will not notice if they are swapped; expected
// comes first, as in the other texts that compare figures with it.
std::string SizeDiffersText(std::uint64_t expected, std::uint64_t received) {
  return "Размер не совпадает: ожидалось " + BytesText(expected) + ", получено " +
         BytesText(received) + "\n" + TryAgainAdvice;
}

std::string SizeExceededText(std::uint64_t expected) {
  return "Размер не совпадает: ожидалось " + BytesText(expected) + ", получено больше\n" +
         TryAgainAdvice;
}

// Each sum ends its own line so that the two can be compared by eye. They are shown as given, so
// the caller decides the case of the digits.
std::string Sha1DiffersText(const std::string& expected, const std::string& received) {
  return "Контрольная сумма SHA-1 не совпадает:\nожидалась " + expected + ",\nполучена " +
         received + "\nФайл повреждён или подменён. " + TryAgainAdvice;
}

// Makes the place argument of the three texts below, which put it in the middle of a sentence.
std::string NativePlaceText(std::string_view native, std::string_view archive) {
  std::string place(native);
  place += " в архиве ";
  place += archive;
  return place;
}

std::string NativeSizeDiffersText(const std::string& place, std::uint64_t expected,
                                  std::uint64_t received) {
  return "Файл отличается от копии " + place + ": ожидалось " + BytesText(expected) +
         ", получено " + BytesText(received);
}

std::string NativeSizeExceededText(const std::string& place, std::uint64_t expected) {
  return "Файл отличается от копии " + place + ": ожидалось " + BytesText(expected) +
         ", получено больше";
}

// Prints the number unchanged, so the caller decides whether bytes count from 0 or 1.
std::string NativeBytesDifferText(const std::string& place, std::uint64_t firstByte) {
  return "Файл отличается от копии " + place + ", начиная с байта № " + std::to_string(firstByte);
}

std::string ArchiveMissingText(std::string_view archive) {
  return "Файл нельзя проверить: архива " + std::string(archive) + " нет в папке игры";
}

// The reason stands last on its own line, so advice it may end with stays at the end of the box.
std::string ArchiveUnreadableText(std::string_view archive, const std::string& reason) {
  return "Файл нельзя проверить по архиву " + std::string(archive) + "\n" + reason;
}

// detail must be a fragment that reads well in brackets, such as NoZipDirectoryReason.
std::string ArchiveDamagedText(std::string_view archive, const std::string& detail) {
  return "Файл нельзя проверить: архив " + std::string(archive) + " повреждён (" + detail + ")\n" +
         TryAgainAdvice;
}

std::string ArchiveLacksText(std::string_view archive, std::string_view native) {
  return "Файл нельзя проверить: в архиве " + std::string(archive) + " нет " + std::string(native);
}

// Worded like ArchiveDamagedText but without its opening about checking, since here the file was
// to be unpacked.
std::string UnpackArchiveDamagedText(std::string_view archive, const std::string& detail) {
  return "Архив " + std::string(archive) + " повреждён (" + detail + ")\n" + TryAgainAdvice;
}

std::string UnpackArchiveLacksText(std::string_view archive, std::string_view native) {
  return "В архиве " + std::string(archive) + " нет " + std::string(native);
}

std::string ZipDamagedText(const std::string& detail) { return "Архив повреждён (" + detail + ")"; }

// A zip's directory is found from a record at the end of the file. A file cut short loses that
// record and looks like one that was never a zip, so the text offers both explanations.
const char* const NoZipDirectoryReason =
    "в конце нет оглавления ZIP: это не архив ZIP, или он обрезан";
const char* const Zip64ArchiveReason = "архивы ZIP64 не поддерживаются";
const char* const SeveralDisksReason = "многотомные архивы не поддерживаются";
const char* const DirectoryOutsideReason = "оглавление ZIP лежит за пределами архива";
const char* const ArchiveShrankReason = "архив изменился во время чтения";

std::string DirectoryTooLargeText(std::uint64_t size, std::uint64_t limit) {
  return "оглавление ZIP занимает " + BytesText(size) + ", а допустимый размер — " +
         SizeLimitText(limit);
}

// The entry itself is bad; DirectoryEntryOverrunText is for one that runs past the directory's
// end. Both print the number as given.
std::string DirectoryEntryDamagedText(int entry) {
  return "запись № " + std::to_string(entry) + " оглавления ZIP повреждена";
}

std::string DirectoryEntryOverrunText(int entry) {
  return "запись № " + std::to_string(entry) + " оглавления ZIP выходит за его конец";
}

// The member texts from here on insert the name as it comes, so the caller must have put the
// quotes round it.
std::string Zip64MemberText(const std::string& member) {
  return member + ": элементы ZIP64 не поддерживаются";
}

std::string MemberTooLargeText(const std::string& member, std::uint64_t declared,
                               std::uint64_t limit) {
  return member + " по оглавлению занимает " + BytesText(declared) + ", а допустимый размер — " +
         SizeLimitText(limit);
}

std::string MemberEncryptedText(const std::string& member) { return member + " зашифрован"; }

std::string MemberMethodText(const std::string& member, unsigned method) {
  return member + " сжат методом № " + std::to_string(method) + ", который не поддерживается";
}

// For an offset in the directory that leads to no member header; MemberHeaderMismatchText is for a
// header that is there but disagrees.
std::string NoMemberHeaderText(const std::string& member) {
  return "оглавление ZIP не ведёт к заголовку " + member;
}

std::string MemberHeaderMismatchText(const std::string& member) {
  return "заголовок " + member + " не совпадает с оглавлением";
}

std::string MemberDataOverrunText(const std::string& member) {
  return "данные " + member + " выходят за конец элементов архива";
}

// Stored data is not compressed, so the space it takes must equal the declared size. The actual
// figure comes first here, unlike in SizeDiffersText.
std::string StoredSizeMismatchText(const std::string& member, std::uint64_t stored,
                                   std::uint64_t declared) {
  return member + " занимает " + BytesText(stored) + ", а по оглавлению — " + BytesText(declared);
}

// Names only the declared size, as the output has passed it and its end is unknown.
// InflatesToLessText can give both figures.
std::string InflatesToMoreText(const std::string& member, std::uint64_t declared) {
  return member + " после распаковки больше, чем по оглавлению (" + BytesText(declared) + ")";
}

std::string DeflateDamagedText(const std::string& member) {
  return "сжатые данные " + member + " повреждены";
}

// The data ends too early, whereas DeflateDamagedText is for data that cannot be decoded.
std::string DeflateCutShortText(const std::string& member) {
  return "сжатые данные " + member + " обрываются";
}

std::string InflatesToLessText(const std::string& member, std::uint64_t produced,
                               std::uint64_t declared) {
  return member + " после распаковки занимает " + BytesText(produced) + ", а по оглавлению — " +
         BytesText(declared);
}

// A zip's CRC-32 covers the unpacked bytes, so this can only be known once the whole member has
// been unpacked.
std::string CrcFailedText(const std::string& member) {
  return member + " не проходит проверку CRC-32";
}

// builtIn is shown as the address in use, so it must be the base that stays after the refusal.
std::string BaseUrlRefusedText(const std::string& setting, const std::string& value,
                               const std::string& builtIn) {
  return SettingRefused(setting, value) +
         "нужен адрес вида http://сервер/путь/. Используется встроенный: " + builtIn;
}

std::string ClientSha1RefusedText(const std::string& setting, const std::string& value) {
  return SettingRefused(setting, value) +
         "нужна сумма SHA-1 из 40 шестнадцатеричных цифр. Клиент проверяется по опубликованной "
         "сумме";
}

// verifying is the mode that remains in force: with true, a refused "yes" ends in "Файлы игры
// проверяются".
std::string VerifyRefusedText(const std::string& setting, const std::string& value,
                              bool verifying) {
  return SettingRefused(setting, value) + "допустимы только «1» и «0». Файлы игры " +
         (verifying ? "проверяются" : "не проверяются");
}
