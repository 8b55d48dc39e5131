#include "launch/LaunchTexts.h"

const char* const VersionNotInstalledText = "Выбранная версия не установлена!";
const char* const ClientNotFoundText = "Клиент не найден!";

std::string LaunchFailedText(const std::string& program, const std::string& folder,
                             const std::string& reason) {
  std::string text = "Не удалось запустить " + program + ":\n";
  if (!folder.empty()) text += folder + ": ";
  return text + reason;
}
