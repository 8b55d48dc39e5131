#pragma once

#include <string>

// The icon of a message box.
enum class MessageIcon { Information, Warning, Error };

// How a download run ended.
enum class DownloadEnd {
  Completed,  // every file is in place, and the completion box has been closed
  Failed,     // the run ended early (a file, or the game folder's hold), its error box closed
};

// What the download worker may do to the main window, and what it tells it. Every call is made
// on the UI thread, inside a hand-off, while the worker waits.
class DownloadWindow {
 public:
  virtual ~DownloadWindow() = default;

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
  // The run has ended: the last call of every run, made right after its last box is closed.
  // A run that finds the window gone ends without it.
  virtual void DownloadEnded(DownloadEnd end) = 0;
};
