// The words of every text the player may read, as the tables of the layers give them. The
// other tests name the texts through the tables; this one holds each table's words to the
// letter, so that a change of wording is a change made on purpose here as well. Formed texts
// are shown with sample figures and names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/AppTexts.h"
#include "download/DownloadTexts.h"
#include "launch/LaunchTexts.h"
#include "platform/PlatformTexts.h"
#include "thread/ThreadTexts.h"

namespace {

// One text under test beside the wording it must have. The macro below fills the members by
// position, so Name, Text and Words have to stay in this order: Text and Words are both
// std::string, and swapping them would still compile while a failure showed the expected and the
// actual wording the wrong way round. Both are owned copies, so a row stays valid after the
// temporaries that a text function returned or took as arguments are gone.
struct Pinned {
  // Points at the string literal the preprocessor makes from the expression, which lives as long
  // as the program, so a bare pointer is enough. The arguments are part of it: the rows for
  // BytesText(3) and BytesText(189285) call the same function and are still told apart in a
  // failure. An expression wrapped over two source lines comes out with a single space at the
  // break. It takes no part in the comparison.
  const char* Name;
  // What the table gives now. The expression runs while the list of rows is being built, not when
  // the row is compared. Brace initialization allows only implicit conversions, so a constant or a
  // function result must turn into std::string by itself; a std::string_view, whose conversion is
  // explicit, would not compile here.
  std::string Text;
  // The expected wording, compared byte for byte: case, line breaks, dashes, quotation marks and
  // the kind of space all count. Long wordings are split into adjacent literals that the compiler
  // joins with nothing between them, so the blank at a split has to stand inside one of the
  // pieces, as in "настройки не " followed by "загружены". Blanks at the end count as well:
  // FailedTextPrefix ends in one, while LockFailedTextPrefix does not.
  std::string Words;
};

// A row named after the expression that forms its text.
#define PINNED(expression, words) \
  Pinned { #expression, expression, words }

using namespace platform;

// One test holds all the rows, and it needs no window, network or files, only calls with fixed
// arguments. The sample figures are picked for the branches they take. The Russian word for bytes
// follows the last digits, so 3, 22 and 74953 give "байта" while 5, 21 and 189285 give "байт". A
// limit is shown in a larger unit where it fits: 64 * 1024 * 1024 gives "64 МБ", 1024 * 1024 *
// 1024 gives "1 ГБ" rather than 1024 МБ, and 1000 stays "1 000 байт". Status codes 404, 403, 301,
// 503 and 418 each end in a different explanation.
TEST(Texts, KeepTheirWords) {
  // The whole list is built, in the order written, before the first comparison, so an exception
  // from any expression ends the test with no row compared. A text is held only if it has a row
  // here, so a new text, or a new branch of a formed one, needs its own. Some rows differ only in
  // an argument that switches a part off: UnknownSystemErrorText(71, "") leaves just the number,
  // without brackets, and LaunchFailedText with an empty second argument drops the folder and its
  // colon. With a message, error 1236 loses the final full stop and line break and starts in lower
  // case.
  const std::vector<Pinned> rows{
      // ---- Shared by every layer, and the platform's own ----
      PINNED(ErrorCaption, "Ошибка!"),
      PINNED(BytesText(3), "3 байта"),
      PINNED(BytesText(189285), "189 285 байт"),
      PINNED(SizeLimitText(64 * 1024 * 1024), "64 МБ"),
      PINNED(SizeLimitText(1024 * 1024 * 1024), "1 ГБ"),
      PINNED(SizeLimitText(1000), "1 000 байт"),
      PINNED(SystemFaultReason(SystemFault::NoSpace), "на диске нет места — освободите его"),
      PINNED(SystemFaultReason(SystemFault::QuotaExceeded), "превышена дисковая квота"),
      PINNED(SystemFaultReason(SystemFault::AccessDenied),
             "нет доступа (файл занят игрой или не хватает прав)"),
      PINNED(SystemFaultReason(SystemFault::FileBusy),
             "файл занят другой программой — закройте игру"),
      PINNED(SystemFaultReason(SystemFault::ReadOnlyDisk), "диск только для чтения"),
      PINNED(SystemFaultReason(SystemFault::NotFound), "файл или папка не найдены"),
      PINNED(SystemFaultReason(SystemFault::PathTooLong), "слишком длинный путь"),
      PINNED(SystemFaultReason(SystemFault::DiskError), "ошибка диска"),
      PINNED(SystemFaultReason(SystemFault::NotAProgram), "это не программа для этой системы"),
      PINNED(SystemFaultReason(SystemFault::OutOfResources),
             "не хватает памяти или ресурсов системы"),
      PINNED(UnknownSystemErrorText(1236,
                                    "The network connection was aborted by the local system.\r\n"),
             "the network connection was aborted by the local system (системная ошибка 1236)"),
      PINNED(UnknownSystemErrorText(71, "Ошибка протокола"),
             "ошибка протокола (системная ошибка 71)"),
      PINNED(UnknownSystemErrorText(71, ""), "системная ошибка 71"),
      PINNED(SystemErrorNumberText(5), "системная ошибка 5"),
      PINNED(SystemStatusText(0xC0000017), "системная ошибка 0xC0000017"),
      PINNED(InternalErrorText("std::logic_error"),
             "внутренняя ошибка лаунчера (std::logic_error)"),
      PINNED(WriteFailedText("a.txt", "нет места"), "Не удалось записать файл «a.txt»: нет места"),
      PINNED(ReadFailedText("a.txt", "нет места"), "Не удалось прочитать файл «a.txt»: нет места"),
      PINNED(LargerThanAllowedReason(5), "файл больше допустимого размера (5 байт)"),
      PINNED(ProtectFailedText("нет ключа"), "Не удалось защитить данные: нет ключа"),
      PINNED(NoRandomnessReason, "нет источника случайных чисел"),
      PINNED(DataFolderUnknownReason, "папка данных пользователя неизвестна"),
      PINNED(KeyFileDamagedReason("k"), "файл ключа «k» не читается или повреждён"),
      PINNED(KeyFileUnreadableReason("k"), "файл ключа «k» не читается"),
      PINNED(FolderNotMadeReason("d"), "не удалось создать «d»"),
      PINNED(NotUtf8ValueText("Login"), "Значение «Login» — не текст UTF-8"),
      PINNED(FolderNotMadeText("d", "нет места"), "Не удалось создать папку «d»: нет места"),
      PINNED(KeepAsideFailedText("s.json", "s.old", "нет места"),
             "Не удалось сохранить «s.json» как «s.old»: нет места"),
      PINNED(SettingsFileNotObjectText("s.json"),
             "Файл настроек «s.json» повреждён (в нём не объект JSON), сохранённые настройки не "
             "загружены"),
      PINNED(SettingsFolderUnknownText, "Папка настроек пользователя неизвестна"),
      PINNED(ValueNotSetText("Login", "K", "нет места"),
             "Не удалось записать «Login» в K: нет места"),
      PINNED(KeyNotOpenedText("K", "нет места"), "Не удалось открыть K: нет места"),
      PINNED(SetInFileText("/h/s.json", "Url", "http://h/"),
             "Впишите в файл настроек «/h/s.json» строку\n\"Url\": \"http://h/\""),
      PINNED(SetInRegistryText("HKEY_CURRENT_USER\\K", "Url", "http://h/"),
             "Создайте в разделе реестра «HKEY_CURRENT_USER\\K» строковый параметр Url со "
             "значением\nhttp://h/"),

      // ---- The worker threads and the hand-off ----
      PINNED(PriorityRefusedText, "Система не разрешила задать приоритет потока"),
      PINNED(NoUiThreadText, "Окно программы не отвечает"),
      PINNED(WindowClosedText, "Окно закрыто"),
      PINNED(QueueFullText, "Окно программы не успевает обработать сообщения"),

      // ---- The launch button ----
      PINNED(VersionNotInstalledText, "Выбранная версия не установлена!"),
      PINNED(ClientNotFoundText, "Клиент не найден!"),
      PINNED(LaunchFailedText("/j/java", "", "нет файла"),
             "Не удалось запустить /j/java:\nнет файла"),
      PINNED(LaunchFailedText("/j/java", "/g", "нет папки"),
             "Не удалось запустить /j/java:\n/g: нет папки"),
      PINNED(UseFoundJavaText("/j", "java", "/usr/lib/jvm/jdk/bin"),
             "В папке Java «/j» нет программы java.\nНа этом компьютере есть Java в папке "
             "«/usr/lib/jvm/jdk/bin».\nЗапустить игру с ней? Эта папка будет подставлена в поле "
             "«Java:»."),
      PINNED(UseFoundJavaCaption, "Запустить с найденной Java?"),
      PINNED(NoJavaText("/j", "java"),
             "В папке Java «/j» нет программы java, и другой Java на этом компьютере не "
             "нашлось.\nДля игры нужна Java: установите её и укажите в поле «Java:» папку, в "
             "которой лежит java (папку bin установленной Java)."),
      PINNED(
          UnreadablePathText("C:\\Users\\Иван"),
          "Java не сможет открыть «C:\\Users\\Иван»: в имени есть буквы не из кодировки Windows, а "
          "короткого имени (8.3) нет.\nПереименуйте папку латиницей или смените язык программ, не "
          "поддерживающих Юникод (Win+R → intl.cpl → «Дополнительно» → «Изменить язык системы…»)."),

      // ---- The window and its handlers ----
      PINNED(SavedText, "Настройки сохранены"),
      PINNED(SavedCaption, "Успех"),
      PINNED(NoVersionText, "Не выбрана версия!"),
      PINNED(NotAVersionNameText("../x"),
             "Версия должна называться как одна папка в versions, без «/», «\\» и «:»: ../x"),
      PINNED(UnknownErrorText, "Неизвестная ошибка"),
      PINNED(YesButtonText, "Да"),
      PINNED(NoButtonText, "Нет"),
      PINNED(InvalidDataTypeText("RMin"), "Invalid data type for 'RMin'"),
      PINNED(FailedToSetDataText("Login"), "Failed to set data for 'Login'"),
      PINNED(
          WindowNotMadeText,
          "Не удалось открыть окно лаунчера. Закройте лишние программы и запустите лаунчер снова"),
      PINNED(ControlNotMadeText("Edit1"),
             "Не удалось открыть окно лаунчера (элемент Edit1). Закройте лишние программы и "
             "запустите лаунчер снова"),

      // ---- The download: the boxes of a run ----
      PINNED(DoneText, "Загрузка завершена"),
      PINNED(DoneCaption, "Успешно"),
      PINNED(FailedTextPrefix, "Не удалось скачать "),
      PINNED(UnpackFailedTextPrefix, "Не удалось распаковать "),
      PINNED(LogLinePrefix, "Скачан "),
      PINNED(UnpackedLinePrefix, "Распакован "),
      PINNED(AlreadyDownloadingText,
             "Игра уже скачивается в другом окне лаунчера. Дождитесь, пока скачивание закончится, "
             "и нажмите «Скачать» снова"),
      PINNED(LockFailedTextPrefix, "Не удалось начать скачивание в папку игры"),
      PINNED(RunBrokeTextPrefix, "Скачивание прервано"),
      PINNED(NoFileServerText("Впишите адрес."),
             "Не задан сервер файлов игры: этот лаунчер собран без его адреса.\nВпишите "
             "адрес.\nЛаунчеру, собранному для вашего сервера, это не нужно"),
      PINNED(GameFilesBaseUrlExample, "http://<сервер>/Minecraft.Download/"),

      // ---- The download: the HTTP client ----
      PINNED(NotHttpUrlText("ftp://a/"), "Адрес «ftp://a/» должен начинаться с http://"),
      PINNED(BlankInUrlText("http://a b/"),
             "В адресе «http://a b/» есть пробел или управляющий символ"),
      PINNED(BadPortText("http://a:x/"), "В адресе «http://a:x/» неверный порт"),
      PINNED(NoHostText("http:///"), "В адресе «http:///» нет имени сервера"),
      PINNED(DownloadStoppedText, "Скачивание остановлено"),
      PINNED(ServerNotFoundText("a.ru", "нет"),
             "Сервер файлов a.ru не найден: нет\nПроверьте подключение к интернету и адрес сервера "
             "файлов"),
      PINNED(ConnectFailedText("a.ru:80", "нет"),
             "Не удалось подключиться к серверу файлов a.ru:80: нет\nПроверьте подключение к "
             "интернету и адрес сервера файлов"),
      PINNED(AnswerFailedText("a.ru:80", "нет"),
             "Не удалось получить файл с сервера файлов a.ru:80: нет\nНажмите «Скачать» ещё раз"),
      PINNED(BodyAnnouncedTooLongText(2147483648, 1024 * 1024 * 1024),
             "Сервер файлов сообщил размер 2 147 483 648 байт, а допустимый размер — 1 ГБ"),
      PINNED(BodyAnnouncedTooLongText(22, 21),
             "Сервер файлов сообщил размер 22 байта, а допустимый размер — 21 байт"),
      PINNED(BodyPassedLimitText(21), "Файл больше допустимого размера (21 байт)"),
      PINNED(StatusRefusedText(404), "Сервер файлов ответил кодом 404: файла нет на сервере"),
      PINNED(StatusRefusedText(403), "Сервер файлов ответил кодом 403: доступ к файлу запрещён"),
      PINNED(StatusRefusedText(301),
             "Сервер файлов ответил кодом 301: перенаправления не поддерживаются"),
      PINNED(StatusRefusedText(503),
             "Сервер файлов ответил кодом 503: ошибка на сервере, попробуйте позже"),
      PINNED(StatusRefusedText(418), "Сервер файлов ответил кодом 418: запрос не принят"),
      PINNED(RefusedReason, "сервер отклонил подключение (не тот порт?)"),
      PINNED(ResetReason, "соединение разорвано"),
      PINNED(UnreachableReason, "нет связи с сервером (сеть или брандмауэр)"),
      PINNED(NoIpv4AddressReason, "у сервера нет адреса IPv4"),
      PINNED(AnswerTooLargeReason, "ответ сервера слишком большой"),
      PINNED(NotHttpReason, "сервер ответил не по HTTP (не тот порт?)"),
      PINNED(BadAnswerReason, "сервер прислал повреждённый ответ"),
      PINNED(BadChunkReason, "ошибка в передаче файла частями"),
      PINNED(UnknownNetworkErrorText("asio.misc", 3), "сетевая ошибка (asio.misc 3)"),
      PINNED(TimedOutReason, "сервер не отвечает"),
      PINNED(ClosedEarlyReason, "соединение оборвалось до конца файла"),
      PINNED(ClosedWithoutAnswerReason, "сервер закрыл соединение, не ответив"),
      PINNED(NameNotFoundReason, "такого имени не существует"),
      PINNED(NameServerSilentReason, "DNS-сервер не ответил, попробуйте позже"),

      // ---- The download: the checks of a fetched file ----
      PINNED(SizeDiffersText(74953, 74952),
             "Размер не совпадает: ожидалось 74 953 байта, получено 74 952 байта\nНажмите "
             "«Скачать» ещё раз"),
      PINNED(SizeExceededText(74953),
             "Размер не совпадает: ожидалось 74 953 байта, получено больше\nНажмите «Скачать» ещё "
             "раз"),
      PINNED(Sha1DiffersText("ab", "cd"),
             "Контрольная сумма SHA-1 не совпадает:\nожидалась ab,\nполучена cd\nФайл повреждён "
             "или подменён. Нажмите «Скачать» ещё раз"),
      PINNED(NativePlaceText("lwjgl.dll", "n.jar"), "lwjgl.dll в архиве n.jar"),
      PINNED(NativeSizeDiffersText("p", 5, 4),
             "Файл отличается от копии p: ожидалось 5 байт, получено 4 байта"),
      PINNED(NativeSizeExceededText("p", 5),
             "Файл отличается от копии p: ожидалось 5 байт, получено больше"),
      PINNED(NativeBytesDifferText("p", 17), "Файл отличается от копии p, начиная с байта № 17"),
      PINNED(ArchiveMissingText("n.jar"), "Файл нельзя проверить: архива n.jar нет в папке игры"),
      PINNED(ArchiveUnreadableText("n.jar", "Причина."),
             "Файл нельзя проверить по архиву n.jar\nПричина."),
      PINNED(
          ArchiveDamagedText("n.jar", "подробность"),
          "Файл нельзя проверить: архив n.jar повреждён (подробность)\nНажмите «Скачать» ещё раз"),
      PINNED(ArchiveLacksText("n.jar", "lwjgl.dll"),
             "Файл нельзя проверить: в архиве n.jar нет lwjgl.dll"),
      PINNED(UnpackArchiveDamagedText("n.jar", "подробность"),
             "Архив n.jar повреждён (подробность)\nНажмите «Скачать» ещё раз"),
      PINNED(UnpackArchiveLacksText("n.jar", "lwjgl.dll"), "В архиве n.jar нет lwjgl.dll"),

      // ---- The download: a zip archive that cannot give a member ----
      PINNED(ZipDamagedText("подробность"), "Архив повреждён (подробность)"),
      PINNED(NoZipDirectoryReason, "в конце нет оглавления ZIP: это не архив ZIP, или он обрезан"),
      PINNED(Zip64ArchiveReason, "архивы ZIP64 не поддерживаются"),
      PINNED(SeveralDisksReason, "многотомные архивы не поддерживаются"),
      PINNED(DirectoryOutsideReason, "оглавление ZIP лежит за пределами архива"),
      PINNED(ArchiveShrankReason, "архив изменился во время чтения"),
      PINNED(DirectoryTooLargeText(22, 21),
             "оглавление ZIP занимает 22 байта, а допустимый размер — 21 байт"),
      PINNED(DirectoryEntryDamagedText(2), "запись № 2 оглавления ZIP повреждена"),
      PINNED(DirectoryEntryOverrunText(1), "запись № 1 оглавления ZIP выходит за его конец"),
      PINNED(Zip64MemberText("«m»"), "«m»: элементы ZIP64 не поддерживаются"),
      PINNED(MemberTooLargeText("«m»", 22, 21),
             "«m» по оглавлению занимает 22 байта, а допустимый размер — 21 байт"),
      PINNED(MemberEncryptedText("«m»"), "«m» зашифрован"),
      PINNED(MemberMethodText("«m»", 12), "«m» сжат методом № 12, который не поддерживается"),
      PINNED(NoMemberHeaderText("«m»"), "оглавление ZIP не ведёт к заголовку «m»"),
      PINNED(MemberHeaderMismatchText("«m»"), "заголовок «m» не совпадает с оглавлением"),
      PINNED(MemberDataOverrunText("«m»"), "данные «m» выходят за конец элементов архива"),
      PINNED(StoredSizeMismatchText("«m»", 22, 21),
             "«m» занимает 22 байта, а по оглавлению — 21 байт"),
      PINNED(InflatesToMoreText("«m»", 21),
             "«m» после распаковки больше, чем по оглавлению (21 байт)"),
      PINNED(DeflateDamagedText("«m»"), "сжатые данные «m» повреждены"),
      PINNED(DeflateCutShortText("«m»"), "сжатые данные «m» обрываются"),
      PINNED(InflatesToLessText("«m»", 22, 23),
             "«m» после распаковки занимает 22 байта, а по оглавлению — 23 байта"),
      PINNED(CrcFailedText("«m»"), "«m» не проходит проверку CRC-32"),

      // ---- The download: settings that do not fit ----
      PINNED(BaseUrlRefusedText("NativesBaseUrl", "x", "http://b/"),
             "Значение «x» настройки NativesBaseUrl не подходит: нужен адрес вида "
             "http://сервер/путь/. Используется встроенный: http://b/"),
      PINNED(ClientSha1RefusedText("ClientSha1", "x"),
             "Значение «x» настройки ClientSha1 не подходит: нужна сумма SHA-1 из 40 "
             "шестнадцатеричных цифр. Клиент проверяется по опубликованной сумме"),
      PINNED(VerifyRefusedText("VerifyFiles", "x", true),
             "Значение «x» настройки VerifyFiles не подходит: допустимы только «1» и «0». Файлы "
             "игры проверяются"),
      PINNED(VerifyRefusedText("VerifyFiles", "x", false),
             "Значение «x» настройки VerifyFiles не подходит: допустимы только «1» и «0». Файлы "
             "игры не проверяются"),
  };
  // EXPECT_EQ rather than ASSERT_EQ lets the loop go on after a mismatch, so one run lists every
  // wording that changed. The name is streamed because all rows fail at this same source line, and
  // the two strings alone would not tell which expression formed the text. Both sides are
  // std::string, so their contents are compared, not addresses. Rows are taken by reference, which
  // spares copying two strings for each.
  for (const Pinned& row : rows) EXPECT_EQ(row.Text, row.Words) << row.Name;
}

}  // namespace
