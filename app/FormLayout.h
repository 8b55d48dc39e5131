#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "anim/WindowHeights.h"

// The launcher window's layout as data: every control with its kind, place, size, text and tab
// position. Each view (Qt, Win32) makes its controls from this one table, so the windows of the
// two systems cannot drift apart.

// The 24 controls, named as the form's members.
enum class ControlId {
  Edit1,         // player name
  Label1,        // "Логин:"
  Label2,        // "Java:"
  Edit2,         // folder of the Java runtime's programs
  Label3,        // "RAM-Min:"
  Edit3,         // least memory, MB
  Label4,        // "RAM-Max:"
  Edit4,         // most memory, MB
  Button2,       // "Сохранить настройки"
  Button3,       // "MinePath"
  Button4,       // "MyPath"
  ComboBox1,     // the version: an installed one picked from the list, or typed
  Label5,        // "IP Сервера:"
  Edit5,         // server address, host:port
  Label7,        // "Сессия:"
  Edit7,         // session, masked
  BitBtn1,       // the launch button, a picture only
  Button1,       // "Скачать"
  Memo1,         // download log, hidden until the window has grown
  ProgressBar1,  // download progress, 0 to 100
  Label6,        // "Версия:"
  Label8,        // download counter, "(0/total)" at start, the total of the system's list
  RadioButton1,  // "Обычный запуск"
  RadioButton2,  // "Режим отладки"
};
inline constexpr int ControlCount = 24;

enum class ControlKind {
  Label,          // sizes itself to its text; the table's size is what the design font gives
  Edit,           // one line, no length limit
  VersionBox,     // editable drop-down list, unsorted, typed text completed from the items
  PushButton,     // caption wraps onto more lines where it is wider than the button
  PictureButton,  // shows the launch picture only, centred
  Log,            // several lines, editable, word wrap, no scroll bars
  ProgressBar,    // 0 to ProgressMaximum
  RadioButton,    // the two form one group
};

struct ControlSpec {
  ControlId Id;
  std::string_view Name;
  ControlKind Kind;
  int Left, Top, Width, Height;  // pixels of the design (96 dpi, text height 13)
  std::string_view Text;         // caption or text at start, UTF-8
  std::optional<int> TabOrder;   // position in the tab order; none for controls without focus
  bool Masked = false;           // shows a mask character in place of each character
  bool Bold = false;
  bool HiddenAtStart = false;
  bool CheckedAtStart = false;
};

// The controls in the order the window creates them.
extern const std::array<ControlSpec, ControlCount> FormControls;

// The row of one control.
const ControlSpec& ControlOf(ControlId id);

// The row of control when it is of that kind. A call that does not fit the control (a line
// appended to a button) is a mistake in the caller: std::logic_error, naming the call and the
// control.
const ControlSpec& ControlOfKind(ControlId control, ControlKind kind, std::string_view call);

inline constexpr std::string_view WindowCaption = "Kestorin Vantrel 4.1";
inline constexpr int DesignClientWidth = 331;
// The design's font: Tahoma, 11 pixels high, whose lines are 13 pixels apart.
inline constexpr std::string_view DesignFontFamily = "Tahoma";
inline constexpr int DesignFontPixelSize = 11;
inline constexpr int DesignTextHeight = 13;
inline constexpr int DesignDpi = 96;
// The launch button's picture is a square of this many pixels.
inline constexpr int PictureSize = 32;
inline constexpr int ProgressMaximum = 100;
inline constexpr int VisibleVersions = 8;
inline constexpr int VersionItemHeight = 13;
