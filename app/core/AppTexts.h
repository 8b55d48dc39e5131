#pragma once

// The texts of the window and its handlers, in the window's language. The two settings
// messages keep the words the launcher has always shown, which players and their guides quote.

#include <string>
#include <string_view>

inline constexpr const char* SavedText = "Настройки сохранены";
inline constexpr const char* SavedCaption = "Успех";
inline constexpr const char* NoVersionText = "Не выбрана версия!";
inline constexpr const char* RefusalCaption = "Ошибка!";
inline constexpr const char* UnknownErrorText = "Неизвестная ошибка";

// A saved value that is not text, and a value that could not be saved.
inline std::string InvalidDataTypeText(const std::string& name) {
  return "Invalid data type for '" + name + "'";
}
inline std::string FailedToSetDataText(const std::string& name) {
  return "Failed to set data for '" + name + "'";
}

// The window or one of its controls could not be made.
inline constexpr const char* WindowNotMadeText = "Не удалось создать окно.";
inline std::string ControlNotMadeText(std::string_view control) {
  return "Не удалось создать элемент окна " + std::string(control) + ".";
}
