/*
 * Holds the window's wordings: fixed ones as constants, and those naming a value joined afresh on
 * each call.
 */
#include "app/core/AppTexts.h"

// The header's extern declarations give these const pointers external linkage; without that
// include, other files could not link to them.
const char* const SavedText = "Настройки сохранены";
const char* const SavedCaption = "Успех";
const char* const NoVersionText = "Не выбрана версия!";

std::string NotAVersionNameText(const std::string& version) {
  return "Версия должна называться как одна папка в versions, без «/», «\\» и «:»: " + version;
}
const char* const UnknownErrorText = "Неизвестная ошибка";
const char* const YesButtonText = "Да";
const char* const NoButtonText = "Нет";

std::string InvalidDataTypeText(const std::string& name) {
  return "Invalid data type for '" + name + "'";
}

std::string FailedToSetDataText(const std::string& name) {
  return "Failed to set data for '" + name + "'";
}

const char* const WindowNotMadeText =
    "Не удалось открыть окно лаунчера. Закройте лишние программы и запустите лаунчер снова";

std::string ControlNotMadeText(std::string_view control) {
  // Copied into a string first, because a string_view has no operator+ with a literal.
  return "Не удалось открыть окно лаунчера (элемент " + std::string(control) +
         "). Закройте лишние программы и запустите лаунчер снова";
}
