#pragma once

// The texts of the launch button, in the window's language.

#include <string>

inline constexpr const char* VersionNotInstalledText = "Выбранная версия не установлена!";
inline constexpr const char* ClientNotFoundText = "Клиент не найден!";
inline constexpr const char* LaunchErrorCaption = "Ошибка!";

// The Java program could not be started: its path, then, on a line of its own, the working
// folder when that was what failed, and the system's reason.
inline std::string LaunchFailedText(const std::string& program, const std::string& folder,
                                    const std::string& reason) {
  std::string text = "Не удалось запустить " + program + ":\n";
  if (!folder.empty()) text += folder + ": ";
  return text + reason;
}
