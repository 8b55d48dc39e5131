#pragma once

#include <string>
#include <vector>

#include "app/FormLayout.h"
#include "download/DownloadWindow.h"
#include "platform/Shell.h"

// What the form needs of a window: one implementation per toolkit (Qt on Linux, plain Win32 on
// Windows), made from the layout table. A view shows what the form sets and reports clicks to
// it; it decides nothing itself. Every call is made on the UI thread. Texts are UTF-8.
class FormView {
 public:
  virtual ~FormView() = default;

  // The text of an edit field, of the version field (what it shows, picked or typed) or the
  // caption of a label.
  virtual std::string Text(ControlId control) const = 0;
  virtual void SetText(ControlId control, const std::string& text) = 0;

  // Replaces the items of the version list and selects one (-1: none, the field stays empty).
  virtual void SetItems(ControlId control, const std::vector<std::string>& items, int selected) = 0;

  // Whether a radio button is checked.
  virtual bool IsChecked(ControlId control) const = 0;

  virtual void SetEnabled(ControlId control, bool enabled) = 0;
  virtual void SetVisible(ControlId control, bool visible) = 0;

  // Adds a line at the end of the log.
  virtual void AppendLine(ControlId control, const std::string& line) = 0;
  // Sets the position of the progress bar.
  virtual void SetPosition(ControlId control, int position) = 0;

  // Sets the window's outer height (caption and frame included) in pixels of the design; the
  // view scales it as it scales the layout.
  virtual void SetOuterHeight(int height) = 0;

  // A modal message box owned by the window, with an OK button; returns once it is closed.
  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           MessageIcon icon) = 0;

  // A modal question box owned by the window, with the buttons «Да» and «Нет», «Да» the
  // default; returns once it is closed, true when the user chose «Да». A box closed any other
  // way is a «Нет».
  virtual bool Ask(const std::string& text, const std::string& caption, MessageIcon icon) = 0;

  // The system's handle of the window, for what the system shows on its behalf.
  virtual platform::NativeWindow NativeHandle() const = 0;
};
