#include "launch/LaunchTexts.h"

const char* const VersionNotInstalledText = "Выбранная версия не установлена!";
const char* const ClientNotFoundText = "Клиент не найден!";

std::string LaunchFailedText(const std::string& program, const std::string& folder,
                             const std::string& reason) {
  std::string text = "Не удалось запустить " + program + ":\n";
  if (!folder.empty()) text += folder + ": ";
  return text + reason;
}

std::string UseFoundJavaText(const std::string& folder, const std::string& program,
                             const std::string& found) {
  return "В папке Java «" + folder + "» нет программы " + program +
         ".\nНа этом компьютере есть Java в папке «" + found +
         "».\nЗапустить игру с ней? Эта папка встанет в поле «Java:».";
}

std::string NoJavaText(const std::string& folder, const std::string& program) {
  return "В папке Java «" + folder + "» нет программы " + program +
         ", и другой Java на этом компьютере не нашлось.\nДля игры нужна Java: установите её и "
         "укажите в поле «Java:» папку, в которой лежит " +
         program + " (папку bin установленной Java).";
}

std::string UnreadablePathText(const std::string& folder) {
  return "Java не сможет прочитать путь «" + folder +
         "»: в этом имени есть буквы, которых нет в кодировке Windows для программ без "
         "поддержки Юникода, а короткого имени (8.3) у него нет.\nЧтобы запустить игру, "
         "выберите в Windows язык программ, не поддерживающих Юникод, в котором есть эти буквы "
         "(Панель управления → Региональные стандарты → Дополнительно → Изменить язык "
         "системы), или назовите эту папку латинскими буквами.";
}
