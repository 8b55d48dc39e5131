/*
 * Holds the window's layout as one constant table and the two lookups that read it. ControlOf
 * finds a row by its Id, and ControlOfKind builds on it by also checking the row's kind. Both
 * return references into the table, which lives as long as the program, so callers may keep them.
 */
#include "app/FormLayout.h"

#include <stdexcept>
#include <string>

#include "app/core/SettingsStore.h"
#include "download/CounterText.h"

using enum ControlId;
using enum ControlKind;

// Tab positions run through the buttons first, then the log and the bar, the fields from the
// bottom of the window up, and the launch modes last, as the design orders them.
const std::array<ControlSpec, ControlCount> FormControls = {{
    {Label5, "Label5", Label, 32, 174, 60, 13, "IP Сервера:", {}},
    {Label7, "Label7", Label, 31, 201, 39, 13, "Сессия:", {}},
    {Label1, "Label1", Label, 16, 105, 34, 13, "Логин:", {}},
    {Label2, "Label2", Label, 17, 76, 27, 13, "Java:", {}},
    {Label3, "Label3", Label, 24, 232, 46, 13, "RAM-Min:", {}},
    {Label4, "Label4", Label, 24, 259, 50, 13, "RAM-Max:", {}},
    {Label6, "Label6", Label, 16, 135, 39, 13, "Версия:", {}},
    {Label8, "Label8", Label, 144, 378, 37, 13, EmptyCounterText, {}, false, /*Bold=*/true},
    {Button2, "Button2", PushButton, 183, 229, 115, 48, "Сохранить настройки", 0},
    {Button3, "Button3", PushButton, 16, 16, 145, 41, "MinePath", 1},
    {Button4, "Button4", PushButton, 167, 16, 145, 41, "MyPath", 2},
    {BitBtn1, "BitBtn1", PictureButton, 16, 307, 296, 51, "", 3},
    {Button1, "Button1", PushButton, 240, 129, 72, 27, "Скачать", 4},
    {Memo1, "Memo1", Log, 17, 397, 296, 134, "", 5, false, false, /*HiddenAtStart=*/true},
    {ProgressBar1, "ProgressBar1", ProgressBar, 17, 529, 296, 21, "", 6},
    {Edit5, "Edit5", Edit, 99, 171, 198, 21, "", 7},
    {Edit7, "Edit7", Edit, 99, 198, 198, 21, "", 8, /*Masked=*/true},
    {ComboBox1, "ComboBox1", VersionBox, 72, 132, 162, 21, "", 9},
    {Edit1, "Edit1", Edit, 72, 102, 240, 21, DefaultLogin, 10},
    {Edit2, "Edit2", Edit, 72, 75, 240, 21, DefaultJavaFolder, 11},
    {Edit3, "Edit3", Edit, 92, 229, 71, 21, DefaultMemory, 12},
    {Edit4, "Edit4", Edit, 92, 256, 71, 21, DefaultMemory, 13},
    {RadioButton1, "RadioButton1", RadioButton, 44, 284, 113, 17, "Обычный запуск", 14, false,
     false, false, /*CheckedAtStart=*/true},
    {RadioButton2, "RadioButton2", RadioButton, 194, 284, 118, 17, "Режим отладки", 15},
}};

// Searches by Id because the rows stand in creation order, not in ControlId's order: Edit1 is the
// enum's first value, yet its row is the nineteenth. Indexing the table with the enum value would
// return another control's row.
const ControlSpec& ControlOf(ControlId id) {
  for (const ControlSpec& entry : FormControls)
    if (entry.Id == id) return entry;
  // Reached only for an id that has no row, such as an enumerator added without one.
  throw std::logic_error("no such control");
}

// An id without a row fails inside ControlOf, before the kind is compared.
const ControlSpec& ControlOfKind(ControlId control, ControlKind kind, std::string_view call) {
  const ControlSpec& entry = ControlOf(control);
  // Asking for Button1 as a Log with call "AppendLine" throws "AppendLine does not apply to
  // Button1".
  if (entry.Kind != kind)
    throw std::logic_error(std::string(call) + " does not apply to " + std::string(entry.Name));
  return entry;
}
