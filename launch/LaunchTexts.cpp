/*
 * Joins fixed Russian wording with the paths and reasons its callers pass, for the messages of a
 * launch that cannot go ahead as set up. Nothing here looks at the disk or checks an argument, so
 * the caller must already know which folder, program or reason applies.
 */
#include "launch/LaunchTexts.h"

const char* const VersionNotInstalledText = "Выбранная версия не установлена!";
const char* const ClientNotFoundText = "Клиент не найден!";

std::string LaunchFailedText(const std::string& program, const std::string& folder,
                             const std::string& reason) {
  std::string text = "Не удалось запустить " + program + ":\n";
  // An empty folder leaves the reason alone on the second line; with folder "/game" and reason
  // "denied" that line reads "/game: denied".
  if (!folder.empty()) text += folder + ": ";
  return text + reason;
}

std::string UseFoundJavaText(const std::string& folder, const std::string& program,
                             const std::string& found) {
  return "В папке Java «" + folder + "» нет программы " + program +
         ".\nНа этом компьютере есть Java в папке «" + found +
         "».\nЗапустить игру с ней? Эта папка будет подставлена в поле «Java:».";
}

const char* const UseFoundJavaCaption = "Запустить с найденной Java?";

std::string NoJavaText(const std::string& folder, const std::string& program) {
  // The program is named twice: as what this folder lacks, and as the mark of the right one.
  return "В папке Java «" + folder + "» нет программы " + program +
         ", и другой Java на этом компьютере не нашлось.\nДля игры нужна Java: установите её и "
         "укажите в поле «Java:» папку, в которой лежит " +
         program + " (папку bin установленной Java).";
}

std::string UnreadablePathText(const std::string& folder) {
  return "Java не сможет открыть «" + folder +
         "»: в имени есть буквы не из кодировки Windows, а короткого имени (8.3) нет.\n"
         "Переименуйте папку латиницей или смените язык программ, не поддерживающих Юникод "
         "(Win+R → intl.cpl → «Дополнительно» → «Изменить язык системы…»).";
}
