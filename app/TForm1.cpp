#include "app/TForm1.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <utility>
#include <vector>

#include "anim/CollapseThread.h"
#include "anim/TFormThread.h"
#include "app/core/AppTexts.h"
#include "app/core/ErrorText.h"
#include "app/core/GameFolder.h"
#include "app/core/LaunchJavaPlaces.h"
#include "app/core/SettingsStore.h"
#include "download/DownloadSettings.h"
#include "download/TDownload.h"
#include "game/GameFolderLayout.h"
#include "launch/JavaSearch.h"
#include "launch/LaunchCommand.h"
#include "platform/LauncherError.h"
#include "platform/Process.h"
#include "platform/SettingsKey.h"
#include "platform/Shell.h"
#include "thread/HandOff.h"
#include "thread/TThread.h"

TForm1* Form1 = nullptr;

namespace {

using enum ControlId;

// Stops once the window is going: its hand-off is closed then. With none, no step of a worker
// could reach the window at all.
std::stop_token WindowClosing() {
  if (const std::shared_ptr<HandOff> handOff = InstalledHandOff()) return handOff->ClosedToken();
  std::stop_source gone;
  gone.request_stop();
  return gone.get_token();
}

}  // namespace

TForm1::TForm1(FormView& view) : Title(ProgramTitle(platform::ExecutablePath())), View_(view) {}

SettingsFields TForm1::FieldsFromView() const {
  SettingsFields fields;
  fields.Login = View_.Text(Edit1);
  fields.Java = View_.Text(Edit2);
  fields.RMin = View_.Text(Edit3);
  fields.RMax = View_.Text(Edit4);
  fields.Version = View_.Text(ComboBox1);
  fields.Server = View_.Text(Edit5);
  fields.Session = View_.Text(Edit7);
  return fields;
}

void TForm1::ShowFields(const SettingsFields& fields) {
  View_.SetText(Edit1, fields.Login);
  View_.SetText(Edit2, fields.Java);
  View_.SetText(Edit3, fields.RMin);
  View_.SetText(Edit4, fields.RMax);
  View_.SetText(Edit5, fields.Server);
  View_.SetText(Edit7, fields.Session);
}

void TForm1::FormCreate() {
  // 1. The saved settings. A value that cannot be read stops the loading there, but what was
  // loaded before it counts (the saved version included), and the game folder and version list
  // are still set up: without them neither the download nor the launch could work in this run.
  SettingsFields fields = FieldsFromView();
  std::optional<SavedSettings> saved;
  try {
    saved.emplace();
    saved->Load(fields);
    ShowFields(fields);
  } catch (const std::exception& error) {
    ShowFields(fields);
    ReportError(error);
  }
  if (saved) {
    // The file servers and the checks of their files: the build's, unless the settings say
    // otherwise. A value that does not fit, or is no text at all, is reported, and the build's
    // stays.
    SettingRefusals refused;
    Downloads = ReadDownloadSettings([&](const char* name) { return saved->Extra(name); }, refused);
    if (!refused.Empty()) ReportError(platform::LauncherError(refused.Text()));
  }

  // 2. The game folder.
  GameDir = FindGameDir();

  // 3. The installed versions, the saved one selected.
  const std::vector<std::string> versions = ListInstalledVersions(GameDir);
  View_.SetItems(ComboBox1, versions, SelectVersionIndex(versions, fields.Version));
}

void TForm1::Click(ControlId control) {
  switch (control) {
    case Button1:
      return RunHandler([this] { Button1Click(); });
    case Button2:
      return RunHandler([this] { Button2Click(); });
    case Button3:
      return RunHandler([this] { Button3Click(); });
    case Button4:
      return RunHandler([this] { Button4Click(); });
    case BitBtn1:
      return RunHandler([this] { BitBtn1Click(); });
    default:
      // The fields, the version list and the launch modes act only through what the handlers
      // read from them.
      return;
  }
}

void TForm1::Button1Click() {
  View_.SetEnabled(Button1, false);
  const std::string version = View_.Text(ComboBox1);
  if (version.empty()) {
    ShowMessage(NoVersionText, platform::ErrorCaption, MessageIcon::Warning);
    View_.SetEnabled(Button1, true);
    return;
  }
  if (!IsVersionName(version)) {
    // The natives go into the version's folder, and the run sweeps it: a typed path would take
    // them elsewhere.
    ShowMessage(NotAVersionNameText(version), platform::ErrorCaption, MessageIcon::Warning);
    View_.SetEnabled(Button1, true);
    return;
  }
  if (LacksFileServer(Downloads)) {
    // Nothing to ask: the player learns where to name a server instead.
    ShowMessage(
        NoFileServerText(platform::SetByHandText(GameFilesBaseUrlSetting, GameFilesBaseUrlExample)),
        platform::ErrorCaption, MessageIcon::Warning);
    View_.SetEnabled(Button1, true);
    return;
  }
  View_.SetVisible(Memo1, false);
  View_.SetText(Memo1, "");
  View_.SetPosition(ProgressBar1, 0);

  // ---- The workers start here: the download worker (priority lower), then the animation
  // worker (priority higher). Button1 stays disabled until the run has ended and the bounce
  // has come to rest. ----
  // The worker gets plain values: the version as it reads now, the game folder, and the
  // download's settings, which nothing changes after window creation.
  DownloadRunning_ = true;
  try {
    DownloadJob job;
    job.GameDir = GameDir;
    job.Version = version;
    job.Settings = Downloads;
    job.WindowClosed = WindowClosing();
    TThread::Create<TDownload>(/*freeOnTerminate=*/true, TThreadPriority::Lower, *this,
                               std::move(job));
  } catch (...) {
    // Nothing runs, so nothing would ever give the button back.
    DownloadRunning_ = false;
    View_.SetEnabled(Button1, true);
    throw;
  }
  BounceRunning_ = true;
  try {
    TThread::Create<TFormThread>(/*freeOnTerminate=*/true, TThreadPriority::Higher, *this);
  } catch (...) {
    BounceRunning_ = false;
    throw;
  }
}

void TForm1::Button2Click() {
  SaveSettings(FieldsFromView());
  ShowMessage(SavedText, SavedCaption, MessageIcon::Information);
}

void TForm1::Button3Click() {
  // An empty game folder shows the current folder, as "MyPath" does. As with the folder
  // browser's own failures, an opener that cannot be started is not reported.
  platform::ShowFolder(GameDir, View_.NativeHandle());
}

void TForm1::Button4Click() {
  // The current folder; one that has gone away shows nothing, as the browser's failures do.
  platform::ShowFolder(std::string(), View_.NativeHandle());
}

void TForm1::BitBtn1Click() {
  // ---- The launch: check the version, find Java, collect the class path, start the game. ----
  const std::string playerName = View_.Text(Edit1);
  const std::string minMemory = View_.Text(Edit3);
  const std::string maxMemory = View_.Text(Edit4);
  const std::string version = View_.Text(ComboBox1);
  const std::string session = View_.Text(Edit7);
  const LaunchMode mode = View_.IsChecked(RadioButton1) ? LaunchMode::Normal : LaunchMode::Debug;

  const InstallCheck check = CheckInstalled(GameDir, version);
  if (check != InstallCheck::Ready) {
    ShowMessage(RefusalText(check), platform::ErrorCaption, MessageIcon::Error);
    return;
  }
  const std::optional<std::string> javaFolder = ChooseJavaFolder(View_.Text(Edit2), mode);
  if (!javaFolder) return;
  try {
    const std::string classPath = CollectClassPath(GameDir, version);
    const std::string gameArguments = BuildGameArguments(playerName, session, View_.Text(Edit5));
    LaunchGame(GameDir, *javaFolder, minMemory, maxMemory, classPath, version, gameArguments, mode);
  } catch (const std::exception& error) {
    // A path this Java cannot read, or a Java program that cannot be started: no other part of
    // the system would say so.
    ShowMessage(platform::FailureText(error), platform::ErrorCaption, MessageIcon::Error);
  }
}

std::optional<std::string> TForm1::ChooseJavaFolder(const std::string& javaFolder,
                                                    LaunchMode mode) {
  if (HoldsJava(javaFolder, mode)) return javaFolder;
  // Only now, for a player whose Java lies elsewhere, is the computer searched.
  const std::string program(ProgramName(mode));
  const std::optional<std::string> found = FindJavaFolder(mode, LaunchJavaPlaces());
  if (!found) {
    ShowMessage(NoJavaText(javaFolder, program), platform::ErrorCaption, MessageIcon::Error);
    return std::nullopt;
  }
  if (!View_.Ask(UseFoundJavaText(javaFolder, program, *found), UseFoundJavaCaption,
                 MessageIcon::Warning))
    return std::nullopt;
  // Saved, as every field, when the player saves the settings.
  View_.SetText(Edit2, *found);
  return found;
}

void TForm1::SetOuterHeight(int height) { View_.SetOuterHeight(height); }

void TForm1::BounceEnded() {
  View_.SetVisible(Memo1, true);
  BounceRunning_ = false;
  if (CollapseWaiting_) {
    CollapseWaiting_ = false;
    return StartCollapse();
  }
  ReturnDownloadButtonWhenIdle();
}

void TForm1::CollapseEnded() {
  DownloadRunning_ = false;
  ReturnDownloadButtonWhenIdle();
}

void TForm1::DownloadEnded(DownloadEnd end) {
  if (end == DownloadEnd::Completed) {
    // The collapse starts from where the bounce came to rest: two motions at once would each
    // set their own heights, and the one that ended last would leave the window at its height.
    if (BounceRunning_) {
      CollapseWaiting_ = true;
      return;
    }
    return StartCollapse();
  }
  DownloadRunning_ = false;
  ReturnDownloadButtonWhenIdle();
}

void TForm1::StartCollapse() {
  // The window shrinks back, at the download's priority; the run is over with the collapse.
  try {
    TThread::Create<CollapseThread>(/*freeOnTerminate=*/true, TThreadPriority::Lower, *this);
    return;
  } catch (const std::exception& error) {
    // No collapse: the run is over as it stands, and the player learns why the window stays.
    ReportError(error);
  }
  DownloadRunning_ = false;
  ReturnDownloadButtonWhenIdle();
}

void TForm1::ReturnDownloadButtonWhenIdle() {
  if (!DownloadRunning_ && !BounceRunning_) View_.SetEnabled(Button1, true);
}

void TForm1::AppendLogLine(const std::string& line) { View_.AppendLine(Memo1, line); }

void TForm1::SetProgressPosition(int percent) { View_.SetPosition(ProgressBar1, percent); }

void TForm1::SetCounterText(const std::string& text) { View_.SetText(Label8, text); }

void TForm1::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) {
  View_.ShowMessage(text, caption, icon);
}

void TForm1::RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error);
  } catch (...) {
    // Nothing may escape into the toolkit's event loop; an error of no known kind is reported
    // too.
    ReportError(platform::LauncherError(UnknownErrorText));
  }
}

void TForm1::ReportError(const std::exception& error) {
  ShowMessage(ErrorReportText(platform::FailureText(error)), Title, MessageIcon::Error);
}
