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

struct Pinned {
  const char* Name;
  std::string Text;
  std::string Words;
};

// A row named after the expression that forms its text.
#define PINNED(expression, words) \
  Pinned { #expression, expression, words }

using namespace platform;

TEST(Texts, KeepTheirWords) {
  const std::vector<Pinned> rows{
      // ---- Shared by every layer, and the platform's own ----
      PINNED(ErrorCaption, "Ошибка!"),
      PINNED(BytesText(3), "3 байта"),
      PINNED(SystemErrorNumberText(5), "ошибка системы 5"),
      PINNED(WriteFailedText("a.txt", "нет места"), "Не удалось записать 'a.txt': нет места"),
      PINNED(ReadFailedText("a.txt", "нет места"), "Не удалось прочитать 'a.txt': нет места"),
      PINNED(LargerThanAllowedReason(5), "файл больше допустимых 5 байт"),
      PINNED(ProtectFailedText("нет ключа"), "Не удалось защитить данные: нет ключа"),
      PINNED(NoRandomnessReason, "нет источника случайных чисел"),
      PINNED(DataFolderUnknownReason, "папка данных пользователя неизвестна"),
      PINNED(KeyFileDamagedReason("k"), "файл ключа 'k' не читается или повреждён"),
      PINNED(KeyFileUnreadableReason("k"), "файл ключа 'k' не читается"),
      PINNED(FolderNotMadeReason("d"), "не удалось создать 'd'"),
      PINNED(NotUtf8ValueText("Login"), "Значение 'Login' — не текст UTF-8"),
      PINNED(FolderNotMadeText("d", "нет места"), "Не удалось создать папку 'd': нет места"),
      PINNED(KeepAsideFailedText("s.json", "s.old", "нет места"),
             "Не удалось сохранить 's.json' как 's.old': нет места"),
      PINNED(SettingsFileNotObjectText("s.json"),
             "Файл настроек 's.json' — не объект JSON; сохранённые настройки не загружены"),
      PINNED(SettingsFolderUnknownText, "Папка настроек пользователя неизвестна"),
      PINNED(ValueNotSetText("Login", "K", "нет места"),
             "Не удалось записать 'Login' в K: нет места"),
      PINNED(KeyNotOpenedText("K", "нет места"), "Не удалось открыть K: нет места"),
      PINNED(SetInFileText("/h/s.json", "Url", "http://h/"),
             "Впишите в файл настроек «/h/s.json» строку\n\"Url\": \"http://h/\""),
      PINNED(SetInRegistryText("HKEY_CURRENT_USER\\K", "Url", "http://h/"),
             "Создайте в разделе реестра «HKEY_CURRENT_USER\\K» строковый параметр Url со "
             "значением\nhttp://h/"),

      // ---- The worker threads and the hand-off ----
      PINNED(PriorityRefusedText, "Система не дала рабочему потоку нужный приоритет"),
      PINNED(NoUiThreadText, "Нет потока окна, которому передать шаг"),
      PINNED(WindowClosedText, "Окно закрыто."),
      PINNED(QueueFullText, "Очередь сообщений окна переполнена."),

      // ---- The launch button ----
      PINNED(VersionNotInstalledText, "Выбранная версия не установлена!"),
      PINNED(ClientNotFoundText, "Клиент не найден!"),
      PINNED(LaunchFailedText("/j/java", "", "нет файла"),
             "Не удалось запустить /j/java:\nнет файла"),
      PINNED(LaunchFailedText("/j/java", "/g", "нет папки"),
             "Не удалось запустить /j/java:\n/g: нет папки"),
      PINNED(UseFoundJavaText("/j", "java", "/usr/lib/jvm/jdk/bin"),
             "В папке Java «/j» нет программы java.\nНа этом компьютере есть Java в папке "
             "«/usr/lib/jvm/jdk/bin».\nЗапустить игру с ней? Эта папка встанет в поле «Java:»."),
      PINNED(NoJavaText("/j", "java"),
             "В папке Java «/j» нет программы java, и другой Java на этом компьютере не "
             "нашлось.\nДля игры нужна Java: установите её и укажите в поле «Java:» папку, в "
             "которой лежит java (папку bin установленной Java)."),
      PINNED(UnreadablePathText("C:\\Users\\Иван"),
             "Java не сможет прочитать путь «C:\\Users\\Иван»: в этом имени есть буквы, которых "
             "нет в кодировке Windows для программ без поддержки Юникода, а короткого имени "
             "(8.3) у него нет.\nЧтобы запустить игру, выберите в Windows язык программ, не "
             "поддерживающих Юникод, в котором есть эти буквы (Панель управления → "
             "Региональные стандарты → Дополнительно → Изменить язык системы), или назовите "
             "эту папку латинскими буквами."),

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
      PINNED(WindowNotMadeText, "Не удалось создать окно."),
      PINNED(ControlNotMadeText("Edit1"), "Не удалось создать элемент окна Edit1."),

      // ---- The download: the boxes of a run ----
      PINNED(DoneText, "Загрузка завершена"),
      PINNED(DoneCaption, "Успешно"),
      PINNED(FailedTextPrefix, "Не удалось скачать "),
      PINNED(UnpackFailedTextPrefix, "Не удалось распаковать "),
      PINNED(LogLinePrefix, "Скачан "),
      PINNED(UnpackedLinePrefix, "Распакован "),
      PINNED(AlreadyDownloadingText,
             "Игра уже скачивается в другом окне лаунчера. Дождитесь "
             "конца той загрузки и попробуйте снова"),
      PINNED(LockFailedTextPrefix, "Не удалось начать загрузку в папку игры"),
      PINNED(RunBrokeTextPrefix, "Загрузка прервана"),
      PINNED(NoFileServerText("Впишите адрес."),
             "Не задан сервер файлов игры: этот лаунчер собран без его адреса.\nВпишите "
             "адрес.\nЛаунчеру, собранному для вашего сервера, это не нужно"),
      PINNED(GameFilesBaseUrlExample, "http://<сервер>/Minecraft.Download/"),

      // ---- The download: the HTTP client ----
      PINNED(NotHttpUrlText("ftp://a/"), "Адрес не начинается с http://: ftp://a/"),
      PINNED(BlankInUrlText("http://a b/"), "В адресе пробел или управляющий символ: http://a b/"),
      PINNED(BadPortText("http://a:x/"), "Неверный порт в адресе: http://a:x/"),
      PINNED(NoHostText("http:///"), "В адресе нет имени сервера: http:///"),
      PINNED(DownloadStoppedText, "Загрузка остановлена"),
      PINNED(ServerNotFoundText("a.ru", "нет"), "Не удалось найти сервер a.ru: нет"),
      PINNED(ConnectFailedText("a.ru:80", "нет"), "Не удалось подключиться к a.ru:80: нет"),
      PINNED(AnswerFailedText("a.ru:80", "нет"), "Не удалось получить ответ от a.ru:80: нет"),
      PINNED(BodyAnnouncedTooLongText(22, 21),
             "Сервер объявил размер 22 байта, допустимый размер: 21 байт"),
      PINNED(BodyPassedLimitText(21), "Файл превысил допустимый размер: 21 байт"),
      PINNED(StatusRefusedText(404, "Not Found"), "Сервер ответил: 404 Not Found"),
      PINNED(TimedOutReason, "время ожидания истекло"),
      PINNED(ClosedEarlyReason, "соединение закрыто до конца файла"),
      PINNED(ClosedWithoutAnswerReason, "сервер закрыл соединение, не ответив"),
      PINNED(NameNotFoundReason, "такого имени нет"),
      PINNED(NameServerSilentReason, "сервер имён не ответил, имя пока не найдено"),

      // ---- The download: the checks of a fetched file ----
      PINNED(SizeDiffersText(74953, 74952),
             "Размер не совпадает: ожидалось 74953 байта, получено 74952"),
      PINNED(SizeExceededText(74953),
             "Размер не совпадает: ожидалось 74953 байта, получено больше"),
      PINNED(Sha1DiffersText("ab", "cd"),
             "Контрольная сумма не совпадает: ожидалась SHA-1 ab, получена cd"),
      PINNED(NativePlaceText("lwjgl.dll", "n.jar"), "lwjgl.dll из n.jar"),
      PINNED(NativeSizeDiffersText("p", 5, 4),
             "Файл не совпадает с p: ожидалось 5 байт, получено 4"),
      PINNED(NativeSizeExceededText("p", 5),
             "Файл не совпадает с p: ожидалось 5 байт, получено больше"),
      PINNED(NativeBytesDifferText("p", 17), "Файл не совпадает с p, начиная с байта 17"),
      PINNED(ArchiveMissingText("n.jar"), "Файл нельзя проверить: архива n.jar нет в папке игры"),
      PINNED(ArchiveUnreadableText("n.jar", "Причина."),
             "Файл нельзя проверить: архив n.jar не читается. Причина."),
      PINNED(ArchiveDamagedText("n.jar", "подробность"),
             "Файл нельзя проверить: архив n.jar повреждён (подробность)"),
      PINNED(ArchiveLacksText("n.jar", "lwjgl.dll"),
             "Файл нельзя проверить: в архиве n.jar нет lwjgl.dll"),
      PINNED(UnpackArchiveDamagedText("n.jar", "подробность"),
             "Архив n.jar повреждён (подробность)"),
      PINNED(UnpackArchiveLacksText("n.jar", "lwjgl.dll"), "В архиве n.jar нет lwjgl.dll"),

      // ---- The download: a zip archive that cannot give a member ----
      PINNED(ZipDamagedText("подробность"), "Архив повреждён (подробность)"),
      PINNED(NoZipDirectoryReason, "в конце нет оглавления zip: это не архив zip, или он обрезан"),
      PINNED(Zip64ArchiveReason, "архивы ZIP64 не поддерживаются"),
      PINNED(SeveralDisksReason, "архивы на нескольких дисках не поддерживаются"),
      PINNED(DirectoryOutsideReason, "оглавление zip лежит за пределами архива"),
      PINNED(ArchiveShrankReason, "архив стал короче, пока его читали"),
      PINNED(DirectoryTooLargeText(22, 21),
             "оглавление zip занимает 22 байта, а допустимо не больше 21"),
      PINNED(DirectoryEntryDamagedText(2), "запись 2 оглавления zip повреждена"),
      PINNED(DirectoryEntryOverrunText(1), "запись 1 оглавления zip выходит за его конец"),
      PINNED(Zip64MemberText("'m'"), "'m': элементы ZIP64 не поддерживаются"),
      PINNED(MemberTooLargeText("'m'", 22, 21), "'m' заявляет 22 байта, а допустимо не больше 21"),
      PINNED(MemberEncryptedText("'m'"), "'m' зашифрован"),
      PINNED(MemberMethodText("'m'", 12), "'m' сжат методом 12, который не поддерживается"),
      PINNED(NoMemberHeaderText("'m'"), "оглавление zip не ведёт к заголовку 'm'"),
      PINNED(MemberHeaderMismatchText("'m'"), "заголовок 'm' называет другой элемент"),
      PINNED(MemberDataOverrunText("'m'"), "данные 'm' выходят за конец элементов архива"),
      PINNED(StoredSizeMismatchText("'m'", 22, 21), "'m' хранится в 22 байта, а заявляет 21"),
      PINNED(InflatesToMoreText("'m'", 21),
             "'m' распаковывается в большее, чем заявленные 21 байт"),
      PINNED(DeflateDamagedText("'m'", "invalid block type"),
             "сжатые данные 'm' повреждены: invalid block type"),
      PINNED(DeflateCutShortText("'m'"), "сжатые данные 'm' обрываются"),
      PINNED(InflatesToLessText("'m'", 22, 23), "'m' распаковывается в 22 байта, а заявляет 23"),
      PINNED(CrcFailedText("'m'"), "'m' не проходит проверку CRC-32"),

      // ---- The download: settings that do not fit ----
      PINNED(BaseUrlRefusedText("NativesBaseUrl", "x", "http://b/"),
             "Настройка 'NativesBaseUrl' содержит 'x': это не адрес http://, оканчивающийся на "
             "\"/\"; используется встроенный http://b/"),
      PINNED(ClientSha1RefusedText("ClientSha1", "x"),
             "Настройка 'ClientSha1' содержит 'x': это не SHA-1 из 40 шестнадцатеричных цифр; "
             "клиент проверяется как прежде"),
      PINNED(VerifyRefusedText("VerifyFiles", "x", true),
             "Настройка 'VerifyFiles' содержит 'x': это ни \"1\", ни \"0\"; файлы игры "
             "проверяются как прежде"),
      PINNED(VerifyRefusedText("VerifyFiles", "x", false),
             "Настройка 'VerifyFiles' содержит 'x': это ни \"1\", ни \"0\"; файлы игры не "
             "проверяются как прежде"),
  };
  for (const Pinned& row : rows) EXPECT_EQ(row.Text, row.Words) << row.Name;
}

}  // namespace
