#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "anim/AnimatedWindow.h"
#include "app/FormView.h"
#include "download/DownloadSettings.h"
#include "download/DownloadWindow.h"

class SavedSettings;
struct SettingsFields;
enum class LaunchMode;

// The launcher's one window, without any toolkit: it owns the handlers and works through a
// view (FormView), which the Qt or Win32 window supplies. Each handler reads like the steps of
// its behaviour and calls into the layer that does the work.
//
// A view reports every click through Click(), which runs the handler inside RunHandler(), so
// an error that escapes it is shown in the default error report and never reaches the
// toolkit's event loop. Handlers run on the UI thread only; the workers reach the window
// through the DownloadWindow and AnimatedWindow calls, inside a hand-off (TThread::Synchronize).
// The form alone decides when the download button comes back: once the run has ended (after a
// completed one, with the collapse that the form then starts) and its bounce has come to rest.
//
//   QtFormView view;           // or Win32FormView
//   TForm1 form(view);
//   view.OnClick = [&](ControlId id) { form.Click(id); };
//   form.RunHandler([&] { form.FormCreate(); });
class TForm1 : public DownloadWindow, public AnimatedWindow {
 public:
  explicit TForm1(FormView& view);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The program's title, which captions the default error report: worked out from the
  // running program's own file (see ProgramTitle in app/core/ErrorText.h).
  std::string Title;

  // What each download takes from the settings: the file servers and the checks of their files.
  // The build's, until FormCreate has read the settings; each click hands a copy to its run.
  DownloadSettings Downloads;

  // Window creation: loads the settings into the fields, finds the game folder and lists the
  // installed versions, selecting the saved one. Runs before the window is shown.
  void FormCreate();

  // The handlers of the buttons.
  void Button1Click();  // "Скачать": starts a download
  void Button2Click();  // "Сохранить настройки"
  void Button3Click();  // "MinePath": shows the game folder
  void Button4Click();  // "MyPath": shows the current working folder
  void BitBtn1Click();  // the picture button: starts the game

  // A click on control, as the view reports it: runs its handler, if it has one.
  void Click(ControlId control);

  // Runs handler; an error that escapes it goes to the default error report, and the program
  // goes on.
  void RunHandler(const std::function<void()>& handler);

  // The default error report: the error's message (see ErrorReportText), captioned with Title,
  // with the error icon and an OK button.
  // Also where the animations report a motion that broke off.
  void ReportError(const std::exception& error) override;

  // AnimatedWindow: what the bounce and the collapse change and tell, inside a hand-off.
  void SetOuterHeight(int height) override;
  // Shows the log; the button comes back now if the run has ended meanwhile.
  void BounceEnded() override;
  // The run is over; the button comes back now if the bounce has come to rest.
  void CollapseEnded() override;

  // DownloadWindow: what the download worker changes and tells, inside a hand-off.
  void AppendLogLine(const std::string& line) override;
  void SetProgressPosition(int percent) override;
  void SetCounterText(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  // A completed run starts the collapse, once the bounce has come to rest; a failed one is over.
  void DownloadEnded(DownloadEnd end) override;

 private:
  SettingsFields FieldsFromView() const;
  void ShowFields(const SettingsFields& fields);
  std::optional<std::string> ChooseJavaFolder(const std::string& javaFolder, LaunchMode mode);

  // Starts the collapse of a completed run; where it cannot start, says why and ends the run.
  void StartCollapse();
  // Enables the download button, once no part of the last run is left going.
  void ReturnDownloadButtonWhenIdle();

  FormView& View_;
  // A download may start again only once the last one has ended (its failure box closed, or
  // its collapse done) and its bounce has come to rest: two bounces at once would fight over
  // the window's height.
  bool BounceRunning_ = false;
  bool DownloadRunning_ = false;
  // A completed run waits for the bounce to come to rest before its collapse starts.
  bool CollapseWaiting_ = false;
};

// The one main window, alive from start to end of the program.
extern TForm1* Form1;
