#pragma once

#include <string>

#include "anim/AnimatedWindow.h"

// The icon of a message box.
enum class MessageIcon { Information, Warning, Error };

// What the download worker may do to the main window, besides the collapse (AnimatedWindow).
// Every call is made on the UI thread, inside a hand-off, while the worker waits.
class DownloadWindow : public AnimatedWindow {
 public:
  // Appends line to the download log as its new last line.
  virtual void AppendLogLine(const std::string& line) = 0;
  // Sets the progress bar (0 to 100).
  virtual void SetProgressPosition(int percent) = 0;
  // Sets the counter text below the bar: the files saved and the list's total, "(3/28)" after
  // the third of 28.
  virtual void SetCounterText(const std::string& text) = 0;
  // Shows a modal message box owned by the main window, with an OK button, and returns when
  // the user has closed it. Texts are UTF-8.
  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           MessageIcon icon) = 0;
};
