// The launcher's form against a window without any toolkit: window creation with and without
// saved settings, the boxes of the save and download buttons, the default error report, and
// what the download and the animations change, with the real hand-off and workers.

#include "app/TForm1.h"

#include <gtest/gtest.h>
#ifdef __GLIBC__
#include <dlfcn.h>
#include <pthread.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/core/AppTexts.h"
#include "app/core/ErrorText.h"
#include "app/core/GameFolder.h"
#include "app/core/SettingsStore.h"
#include "download/DownloadSettings.h"
#include "download/DownloadTexts.h"
#include "download/Manifest.h"
#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"
#include "platform/Process.h"
#include "platform/SettingsKey.h"
#include "tests/FakeFormView.h"
#include "tests/PlainUiThread.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/StoreFixture.h"
#include "tests/TestGameFiles.h"
#include "tests/TestSupport.h"
#include "thread/TThread.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using enum ControlId;
using storefixture::RawValue;
using Box = FakeFormView::Box;

namespace {

bool NoWorkerRunning() { return TThread::RunningCount() == 0; }

// A game folder that goes with the scratch folder: on Windows the user's own lies in the
// roaming application data that every test program shares.
std::string ScratchGameDir(const testsupport::ScratchFolder& scratch) {
  return testsupport::TextOf(scratch.Home() / ".minecraft");
}

// Clicks the download button of form and plays the UI thread until the run and the bounce have
// ended.
void ClickDownloadAndWait(TForm1& form, const std::function<void(PlainUiThread&)>& started = {}) {
  PlainUiThread ui;
  form.Click(Button1);
  if (started) started(ui);
  ASSERT_TRUE(ui.RunUntil(NoWorkerRunning, 60s)) << "the workers did not end";
}

// A scratch home with nothing saved, and the form over a fake window in it.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storefixture::ClearStore();
    GameDir.clear();
    Games = FindGameDir();
  }
  void TearDown() override {
    storefixture::ClearStore();
    for (const fs::path& folder : Made) fs::remove_all(folder);
    GameDir.clear();
  }

  // Installs versions, in this order, in the game folder.
  void Install(const std::vector<std::string>& versions) {
    for (const std::string& version : versions)
      fs::create_directories(Games / "versions" / version);
    Made.push_back(Games);
  }

  std::string Shown(ControlId id) const { return View.Text(id); }
  Box ErrorReport(const std::string& text) const {
    return {text, Form.Title, MessageIcon::Error, true};
  }

  testsupport::ScratchFolder Scratch;
  fs::path Games;
  std::vector<fs::path> Made;
  FakeFormView View;
  TForm1 Form{View};
};

TEST_F(FormTest, TitleIsTheRunningProgramsOwnFileName) {
  // This test program is app_tests (app_tests.exe on Windows).
  EXPECT_EQ(Form.Title, "app_tests");
}

TEST_F(FormTest, FirstRunKeepsTheDefaultsAndSelectsTheFirstVersion) {
  Install({"1.5.2", "1.6.2"});
  Form.FormCreate();

  EXPECT_TRUE(View.Boxes.empty());
  EXPECT_EQ(Shown(Edit1), "Player");
  EXPECT_EQ(Shown(Edit2), DefaultJavaFolder);
  EXPECT_EQ(Shown(Edit3), "1024");
  EXPECT_EQ(Shown(Edit4), "1024");
  EXPECT_EQ(Shown(Edit5), "");
  EXPECT_EQ(Shown(Edit7), "");
  EXPECT_EQ(GameDir, Games.string());
  EXPECT_EQ(View.Of(ComboBox1).Items.size(), 2u);
  EXPECT_EQ(View.Of(ComboBox1).Selected, 0);
}

TEST_F(FormTest, SavedSettingsFillTheFieldsAndSelectTheSavedVersion) {
  Install({"1.5.2", "1.6.2"});
  SettingsFields saved;
  saved.Login = "Steve";
  saved.Java = "/opt/jre/bin";
  saved.RMin = "512";
  saved.RMax = "2048";
  saved.Version = "1.6.2";
  saved.Server = "127.0.0.1:25565";
  saved.Session = "token";
  SaveSettings(saved);
  Form.FormCreate();

  EXPECT_TRUE(View.Boxes.empty());
  EXPECT_EQ(Shown(Edit1), "Steve");
  EXPECT_EQ(Shown(Edit2), "/opt/jre/bin");
  EXPECT_EQ(Shown(Edit3), "512");
  EXPECT_EQ(Shown(Edit4), "2048");
  EXPECT_EQ(Shown(Edit5), "127.0.0.1:25565");
  EXPECT_EQ(Shown(Edit7), "token");
  EXPECT_EQ(Shown(ComboBox1), "1.6.2");
}

// A value of the wrong kind: reported by name; the values read before it count (the saved
// version among them), it and those after it keep the window's defaults, and the game folder
// and version list are set up all the same.
struct WrongKindRow {
  const char* Name;
  std::vector<RawValue> Store;
  std::string Report;
  std::vector<std::pair<ControlId, std::string>> Fields;
  std::string Selected;
};

class WrongKindTest : public FormTest, public ::testing::WithParamInterface<WrongKindRow> {};

TEST_P(WrongKindTest, IsReportedAndTheWindowStillFindsItsGame) {
  const WrongKindRow& row = GetParam();
  Install({"1.5.2", "1.6.2"});
  storefixture::WriteStore(row.Store);
  Form.FormCreate();

  EXPECT_EQ(View.Boxes, std::vector<Box>{ErrorReport(row.Report)});
  for (const auto& [field, text] : row.Fields)
    EXPECT_EQ(Shown(field), text) << ControlOf(field).Name;
  EXPECT_EQ(GameDir, Games.string());
  EXPECT_EQ(View.Of(ComboBox1).Items.size(), 2u);
  EXPECT_EQ(Shown(ComboBox1), row.Selected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WrongKindTest,
    ::testing::Values(WrongKindRow{"NumberBeforeTheVersion",
                                   {{"Login", RawValue::Text, "Steve"},
                                    {"Java", RawValue::Text, "/opt/jre/bin"},
                                    {"RMin", RawValue::Number, "512"},
                                    {"RMax", RawValue::Text, "2048"},
                                    {"Version", RawValue::Text, "1.6.2"},
                                    {"Server", RawValue::Text, "example:1"},
                                    {"Session", RawValue::Text, "token"}},
                                   InvalidDataTypeText("RMin"),
                                   {{Edit1, "Steve"},
                                    {Edit2, "/opt/jre/bin"},
                                    {Edit3, "1024"},
                                    {Edit4, "1024"},
                                    {Edit5, ""},
                                    {Edit7, ""}},
                                   "1.5.2"},
                      WrongKindRow{
                          "NumberAfterTheVersion",
                          {{"Login", RawValue::Text, "Steve"},
                           {"Version", RawValue::Text, "1.6.2"},
                           {"Server", RawValue::Text, "example:1"},
                           {"Session", RawValue::Number, "5"}},
                          InvalidDataTypeText("Session"),
                          {{Edit1, "Steve"}, {Edit2, ""}, {Edit5, "example:1"}, {Edit7, ""}},
                          "1.6.2"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The settings of the file servers and of the checks of their files: a value that does not fit,
// or is no text at all, is reported by name, and the built-in servers and checks stay; the
// other settings load as usual.
struct ExtraSettingRow {
  const char* Name;
  std::vector<RawValue> Store;
  std::vector<std::string> ReportParts;
};

class ExtraSettingTest : public FormTest, public ::testing::WithParamInterface<ExtraSettingRow> {};

TEST_P(ExtraSettingTest, ThatDoesNotFitIsReportedAndTheBuiltInValueStays) {
  const ExtraSettingRow& row = GetParam();
  std::vector<RawValue> store = row.Store;
  store.push_back({"Login", RawValue::Text, "Steve"});
  storefixture::WriteStore(store);
  Form.FormCreate();

  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Caption, Form.Title);
  EXPECT_EQ(View.Boxes[0].Icon, MessageIcon::Error);
  for (const std::string& part : row.ReportParts)
    EXPECT_NE(View.Boxes[0].Text.find(part), std::string::npos) << View.Boxes[0].Text;
  EXPECT_EQ(Form.Downloads, DownloadSettings{});
  EXPECT_EQ(GameFileChecks, PublishedFileChecks()) << "the build's checks stay as they are";
  EXPECT_EQ(Shown(Edit1), "Steve");
  EXPECT_EQ(GameDir, Games.string());
}

INSTANTIATE_TEST_SUITE_P(
    Values, ExtraSettingTest,
    ::testing::Values(
        ExtraSettingRow{"NoBaseUrl",
                        {{"GameFilesBaseUrl", RawValue::Text, "ftp://mirror.example/files/"}},
                        {" GameFilesBaseUrl ", "«ftp://mirror.example/files/»"}},
        ExtraSettingRow{"NoText",
                        {{"NativesBaseUrl", RawValue::Number, "8080"}},
                        {"Invalid data type for 'NativesBaseUrl'"}},
        ExtraSettingRow{"BothWrong",
                        {{"GameFilesBaseUrl", RawValue::Number, "1"},
                         {"NativesBaseUrl", RawValue::Text, "http://host/no-slash"}},
                        {"Invalid data type for 'GameFilesBaseUrl'", " NativesBaseUrl "}},
        ExtraSettingRow{"ShortClientSha1",
                        {{"ClientSha1", RawValue::Text, "b6cb68afde1d9cf4a20cbf27fa90d0828bf440a"}},
                        {" ClientSha1 ", "«b6cb68afde1d9cf4a20cbf27fa90d0828bf440a»"}},
        ExtraSettingRow{"VerifyNeitherOneNorZero",
                        {{"VerifyGameFiles", RawValue::Text, "no"}},
                        {" VerifyGameFiles ", "«no»"}},
        ExtraSettingRow{"VerifyNoText",
                        {{"VerifyGameFiles", RawValue::Number, "0"}},
                        {"Invalid data type for 'VerifyGameFiles'"}},
        ExtraSettingRow{
            "ServerAndCheckWrong",
            {{"NativesBaseUrl", RawValue::Text, "natives"}, {"ClientSha1", RawValue::Number, "1"}},
            {" NativesBaseUrl ", "Invalid data type for 'ClientSha1'"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FormTest, FileServerSettingsReplaceTheBuiltInServersForTheNextDownload) {
  // The server has none of the files: the run asks for the first one and ends there.
  ScriptedHttpServer server(
      [](const RecordedRequest&) { return ScriptedReply{HttpAnswer(404, "Not Found", "")}; });
  storefixture::WriteStore({{"GameFilesBaseUrl", RawValue::Text, server.Url("/f/")},
                            {"NativesBaseUrl", RawValue::Text, server.Url("/n/")}});
  Form.FormCreate();
  EXPECT_TRUE(View.Boxes.empty());
  EXPECT_EQ(Form.Downloads.NativesBaseUrl, server.Url("/n/"));

  View.SetText(ComboBox1, "1.6.2");
  ClickDownloadAndWait(Form);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/f/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar");
  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_TRUE(View.Boxes[0].Text.ends_with(StatusRefusedText(404))) << View.Boxes[0].Text;
}

TEST_F(FormTest, CheckSettingsChangeWhatTheNextDownloadChecks) {
  storefixture::WriteStore(
      {{"ClientSha1", RawValue::Text, "0123456789ABCDEF0123456789abcdef01234567"}});
  Form.FormCreate();
  EXPECT_TRUE(View.Boxes.empty());
  FileChecks expected = GameFileChecks;
  expected[ClientIndex] =
      FileCheck{platform::ParseSha1Hex("0123456789abcdef0123456789abcdef01234567"), std::nullopt,
                std::nullopt};
  EXPECT_EQ(testfiles::ChecksForRun(Form.Downloads), expected);
  EXPECT_EQ(GameFileChecks, PublishedFileChecks()) << "the build's checks stay as they are";

  storefixture::WriteStore({{"VerifyGameFiles", RawValue::Text, "0"}});
  Form.FormCreate();
  EXPECT_TRUE(View.Boxes.empty());
  EXPECT_EQ(testfiles::ChecksForRun(Form.Downloads), FileChecks{});
}

// ---- The buttons ----

TEST_F(FormTest, SaveStoresTheFieldsThenConfirmsAndTheNextStartLoadsThem) {
  Form.FormCreate();
  View.SetText(Edit1, "Alex");
  View.SetText(Edit3, "768");
  View.SetText(Edit7, "secret-session");
  View.SetText(ComboBox1, "1.7.10");  // typed, not installed: saved all the same
  Form.Click(Button2);

  EXPECT_EQ(View.Boxes,
            (std::vector<Box>{{SavedText, SavedCaption, MessageIcon::Information, true}}));
  SettingsFields stored;
  SavedSettings().Load(stored);
  EXPECT_EQ(stored.Login, "Alex");
  EXPECT_EQ(stored.Java, DefaultJavaFolder);
  EXPECT_EQ(stored.RMin, "768");
  EXPECT_EQ(stored.RMax, "1024");
  EXPECT_EQ(stored.Version, "1.7.10");
  EXPECT_EQ(stored.Server, "");
  EXPECT_EQ(stored.Session, "secret-session");

  FakeFormView nextView;
  TForm1 next(nextView);
  next.FormCreate();
  EXPECT_EQ(nextView.Text(Edit1), "Alex");
  EXPECT_EQ(nextView.Text(Edit7), "secret-session");
}

// The launcher's own texts are shown as they are; a library's or the system's English never is.
TEST_F(FormTest, ErrorOfAHandlerGoesToTheDefaultReportAndTheWindowGoesOn) {
  using platform::SystemFault;
  Form.RunHandler([] { throw platform::LauncherError("Не удалось открыть окно лаунчера"); });
  Form.RunHandler([] { throw 42; });
  Form.RunHandler([] { throw platform::LauncherError("Invalid data type for 'RMin'"); });
  // What std::thread throws when the system has no thread to give, and what new throws.
  Form.RunHandler([] {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  Form.RunHandler([] { throw std::bad_alloc(); });
  Form.RunHandler([] { throw std::runtime_error("Connection refused"); });
  Form.RunHandler([] { throw std::out_of_range("vector::_M_range_check"); });
  const std::string outOfResources = platform::SystemFaultReason(SystemFault::OutOfResources);
  EXPECT_EQ(View.Boxes,
            (std::vector<Box>{ErrorReport("Не удалось открыть окно лаунчера."),
                              ErrorReport(std::string(UnknownErrorText) + "."),
                              ErrorReport("Invalid data type for 'RMin'"),
                              ErrorReport(outOfResources + "."), ErrorReport(outOfResources + "."),
                              ErrorReport(platform::InternalErrorText("std::runtime_error")),
                              ErrorReport(platform::InternalErrorText("std::out_of_range"))}));
}

TEST_F(FormTest, DownloadWithoutAVersionAsksForOneAndChangesNothingElse) {
  Form.FormCreate();
  View.SetText(Label8, "(28/28)");
  View.SetPosition(ProgressBar1, 100);
  Form.Click(Button1);

  EXPECT_EQ(
      View.Boxes,
      (std::vector<Box>{{NoVersionText, platform::ErrorCaption, MessageIcon::Warning, false}}));
  EXPECT_TRUE(View.IsEnabled(Button1));
  EXPECT_EQ(Shown(Label8), "(28/28)");
  EXPECT_EQ(View.Of(ProgressBar1).Position, 100);
  EXPECT_EQ(TThread::RunningCount(), 0);
}

// A typed version that is more than one folder's name would lead the natives and the sweep of
// leftover files out of versions/: the click refuses it, and nothing starts.
TEST_F(FormTest, DownloadOfAVersionThatIsNoFolderNameIsRefusedAndStartsNothing) {
  Form.FormCreate();
  for (const std::string version : {"..", ".", "../../x", "a/b", "a\\b", "C:", "C:x"}) {
    SCOPED_TRACE(version);
    View.Boxes.clear();
    View.SetText(ComboBox1, version);
    Form.Click(Button1);
    EXPECT_EQ(View.Boxes, (std::vector<Box>{{NotAVersionNameText(version), platform::ErrorCaption,
                                             MessageIcon::Warning, false}}));
    EXPECT_TRUE(View.IsEnabled(Button1));
    EXPECT_EQ(TThread::RunningCount(), 0);
  }
}

TEST_F(FormTest, ADownloadWithNoFileServerSaysWhereToNameOneAndStartsNothing) {
  Form.FormCreate();
  // What a build made for no server has, whatever this one was made for.
  Form.Downloads.GameFilesBaseUrl = "http://files.kestorin.invalid/Minecraft.Download/";
  Form.Downloads.NativesBaseUrl = "http://natives.kestorin.invalid/Snapshots/natives/";
  View.SetText(ComboBox1, "1.6.2");
  View.SetText(Label8, "(28/28)");
  Form.Click(Button1);

  ASSERT_EQ(View.Boxes.size(), 1u);
  EXPECT_EQ(View.Boxes[0].Caption, platform::ErrorCaption);
  EXPECT_EQ(View.Boxes[0].Icon, MessageIcon::Warning);
  EXPECT_EQ(View.Boxes[0].Text, NoFileServerText(platform::SetByHandText(GameFilesBaseUrlSetting,
                                                                         GameFilesBaseUrlExample)));
  // Where the player writes the setting: the file the settings store reads.
  EXPECT_NE(View.Boxes[0].Text.find("«" + storefixture::StoreLocation() + "»"), std::string::npos)
      << View.Boxes[0].Text;
  EXPECT_TRUE(View.IsEnabled(Button1));
  EXPECT_EQ(Shown(Label8), "(28/28)");
  EXPECT_EQ(TThread::RunningCount(), 0);

  // Named in the settings, the server is asked at the next click.
  ScriptedHttpServer server(
      [](const RecordedRequest&) { return ScriptedReply{HttpAnswer(404, "Not Found", "")}; });
  storefixture::WriteStore(
      {{"GameFilesBaseUrl", RawValue::Text, server.Url("/Minecraft.Download/")}});
  Form.FormCreate();
  View.Boxes.clear();
  View.SetText(ComboBox1, "1.6.2");
  ClickDownloadAndWait(Form);
  ASSERT_EQ(server.Requests().size(), 1u) << (View.Boxes.empty() ? "" : View.Boxes[0].Text);
  EXPECT_EQ(server.Requests()[0].Target, testfiles::ServerTarget(0));
}

// ---- What the workers change ----

TEST_F(FormTest, WorkersChangeTheWindowThroughTheView) {
  Form.SetOuterHeight(595);
  const std::string logLine = LogLinePrefix + std::string("argo-2.25_fixed.jar");
  Form.AppendLogLine(logLine);
  Form.SetProgressPosition(4);
  Form.SetCounterText("(2/28)");
  EXPECT_EQ(View.Heights, std::vector<int>{595});
  EXPECT_EQ(View.Of(Memo1).Lines, std::vector<std::string>{logLine});
  EXPECT_EQ(View.Of(ProgressBar1).Position, 4);
  EXPECT_EQ(Shown(Label8), "(2/28)");
  EXPECT_FALSE(View.Of(Memo1).Visible);
  Form.BounceEnded();
  EXPECT_TRUE(View.Of(Memo1).Visible);
}

// Records when the download button changes, against how far the bounce had got; the bounce
// stays at its first height until AtFirstHeight returns.
class TimedView : public FakeFormView {
 public:
  struct Change {
    bool Enabled;
    std::size_t Heights;
    int LogsShown;
  };
  void SetEnabled(ControlId control, bool enabled) override {
    FakeFormView::SetEnabled(control, enabled);
    if (control == ControlId::Button1) Changes.push_back({enabled, Heights.size(), LogsShown});
  }
  void SetOuterHeight(int height) override {
    FakeFormView::SetOuterHeight(height);
    if (Heights.size() == 1 && AtFirstHeight) AtFirstHeight();
  }
  std::vector<Change> Changes;
  std::function<void()> AtFirstHeight;
};

// A run that fails at once shows its box while the bounce is still going (the bounce is held at
// its first height until the box has come); the button comes back only once the box is closed
// and the bounce has ended, so a second click can never start a second bounce over the first.
TEST(FormDownloadTest, AfterAFailedRunTheButtonWaitsForTheBoxAndTheBounce) {
  testsupport::ScratchFolder scratch;
  GameDir = ScratchGameDir(scratch);
  ScriptedHttpServer server(
      [](const RecordedRequest&) { return ScriptedReply{HttpAnswer(404, "Not Found", "")}; });
  TimedView view;
  TForm1 form(view);
  form.Downloads.GameFilesBaseUrl = server.Url("/Minecraft.Download/");
  form.Downloads.NativesBaseUrl = server.Url("/Snapshots/natives/");
  std::size_t heightsAtBox = 0;
  view.WhileBoxIsOpen = [&](const Box&) { heightsAtBox = view.Heights.size(); };
  view.SetText(ComboBox1, "1.6.2");
  ClickDownloadAndWait(form, [&view](PlainUiThread& ui) {
    // Inside the bounce's first step, the UI thread runs the download's steps until its box.
    view.AtFirstHeight = [&view, &ui] {
      ui.RunUntil([&view] { return !view.Boxes.empty(); }, 60s);
    };
  });

  ASSERT_EQ(view.Boxes.size(), 1u);
  EXPECT_TRUE(
      view.Boxes[0].Text.starts_with(FailedTextPrefix + std::string("argo-2.25_fixed.jar\n")))
      << view.Boxes[0].Text;
  EXPECT_FALSE(view.Boxes[0].DownloadButtonEnabled);
  EXPECT_LE(heightsAtBox, 1u);
  EXPECT_EQ(view.Heights.size(), 506u);
  EXPECT_EQ(view.LogsShown, 1);
  ASSERT_EQ(view.Changes.size(), 2u);
  EXPECT_FALSE(view.Changes[0].Enabled);
  EXPECT_TRUE(view.Changes[1].Enabled);
  EXPECT_EQ(view.Changes[1].Heights, 506u);
  EXPECT_EQ(view.Changes[1].LogsShown, 1);
  GameDir.clear();
}

// A run that completes while the bounce is still going (held at its first height until the
// completion box has come): the collapse starts only once the bounce has come to rest, so the
// window ends at its compact height, and the button comes back in the collapse's last tick.
TEST(FormDownloadTest, ACompletedRunCollapsesFromWhereTheBounceCameToRest) {
  testsupport::ScratchFolder scratch;
  GameDir = ScratchGameDir(scratch);
  fs::create_directories(testsupport::PathOf(GameDir) / "versions" / "1.6.2");
  const auto sizeOf = [](int) -> std::size_t { return 1000; };
  ScriptedHttpServer server([&sizeOf](const RecordedRequest& request) {
    for (int i = 0; i < GameFilesCount; ++i)
      if (!IsUnpacked(i) && request.Target == testfiles::ServerTarget(i))
        return ScriptedReply{OkAnswer(testfiles::MirrorFile(i, sizeOf))};
    return ScriptedReply{HttpAnswer(404, "Not Found", "")};
  });
  TimedView view;
  TForm1 form(view);
  form.Downloads.GameFilesBaseUrl = server.Url("/Minecraft.Download/");
  form.Downloads.NativesBaseUrl = server.Url("/Snapshots/natives/");
  form.Downloads.Checks = testfiles::MirrorChecks(sizeOf);
  view.SetText(ComboBox1, "1.6.2");
  ClickDownloadAndWait(form, [&view](PlainUiThread& ui) {
    view.AtFirstHeight = [&view, &ui] {
      ui.RunUntil([&view] { return !view.Boxes.empty(); }, 60s);
    };
  });

  ASSERT_EQ(view.Boxes.size(), 1u);
  ASSERT_EQ(view.Boxes[0].Text, DoneText);
  // The bounce's 506 heights, then the collapse's 179, 584 down to 406.
  ASSERT_EQ(view.Heights.size(), 506u + 179u);
  std::vector<int> collapse(view.Heights.begin() + 506, view.Heights.end());
  std::vector<int> expected;
  for (int height = 584; height >= 406; --height) expected.push_back(height);
  EXPECT_EQ(collapse, expected);
  ASSERT_EQ(view.Changes.size(), 2u);
  EXPECT_TRUE(view.Changes[1].Enabled);
  EXPECT_EQ(view.Changes[1].Heights, 506u + 178u);
  GameDir.clear();
}

#ifdef __GLIBC__
// Thread starts asked for by one thread, from the moment it arms them: the first Passes go
// through, the next is refused as the system refuses one it has no room for. Threads started
// elsewhere, by the workers themselves, are not counted.
struct RefusedThreadStart {
  std::atomic<bool> Armed{false};
  pthread_t Asker{};
  int Passes = 0;
};
RefusedThreadStart ThreadStarts;

class RefuseThreadStart {
 public:
  explicit RefuseThreadStart(int passes) {
    ThreadStarts.Asker = pthread_self();
    ThreadStarts.Passes = passes;
    ThreadStarts.Armed.store(true);
  }
  ~RefuseThreadStart() { ThreadStarts.Armed.store(false); }
  RefuseThreadStart(const RefuseThreadStart&) = delete;
  RefuseThreadStart& operator=(const RefuseThreadStart&) = delete;
};

}  // namespace

// Takes the place of the C library's for the whole test program (std::thread asks for it by
// name), and hands every start it does not refuse on to the next definition.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) noexcept {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (ThreadStarts.Armed.load() && pthread_equal(ThreadStarts.Asker, pthread_self()) &&
      ThreadStarts.Passes-- == 0) {
    ThreadStarts.Armed.store(false);
    return EAGAIN;
  }
  return next(thread, attributes, routine, argument);
}

namespace {

// A bounce worker that cannot be made after the download's has started: the error report says
// why, the download runs to its end, and then the button comes back.
TEST(FormDownloadTest, ABounceWorkerThatCannotBeMadeIsReportedAndTheButtonComesBackAfterTheRun) {
  testsupport::ScratchFolder scratch;
  GameDir = ScratchGameDir(scratch);
  TimedView view;
  TForm1 form(view);
  // Nothing listens there: the run fails at its first connect.
  form.Downloads.GameFilesBaseUrl = "http://127.0.0.1:9/Minecraft.Download/";
  form.Downloads.NativesBaseUrl = "http://127.0.0.1:9/Snapshots/natives/";
  view.SetText(ComboBox1, "1.6.2");
  {
    PlainUiThread ui;
    {
      const RefuseThreadStart secondRefused(/*passes=*/1);
      form.Click(Button1);
    }
    ASSERT_TRUE(ui.RunUntil(NoWorkerRunning, 60s)) << "the workers did not end";
    ASSERT_TRUE(ui.RunUntil([&view] { return view.IsEnabled(Button1); }, 60s))
        << "the button did not come back";
  }
  ASSERT_FALSE(view.Boxes.empty());
  EXPECT_EQ(view.Boxes[0].Caption, form.Title);
  EXPECT_EQ(view.Boxes[0].Icon, MessageIcon::Error);
  EXPECT_TRUE(view.Heights.empty()) << "no bounce ran, so nothing moved";
  GameDir.clear();
}

// A worker that cannot be made, the download's at the click or the collapse's at the run's end:
// the error report says why, and the button comes back at once.
TEST(FormDownloadTest, AWorkerThatCannotBeMadeIsReportedAndTheButtonComesBack) {
  testsupport::ScratchFolder scratch;
  GameDir = ScratchGameDir(scratch);
  for (const bool atTheClick : {true, false}) {
    SCOPED_TRACE(atTheClick ? "download" : "collapse");
    TimedView view;
    TForm1 form(view);
    form.Downloads.GameFilesBaseUrl = "http://127.0.0.1:9/Minecraft.Download/";
    form.Downloads.NativesBaseUrl = "http://127.0.0.1:9/Snapshots/natives/";
    view.SetText(ComboBox1, "1.6.2");
    view.SetEnabled(Button1, false);  // as a click leaves it
    {
      PlainUiThread ui;
      const RefuseThreadStart refused(/*passes=*/0);
      if (atTheClick)
        form.Click(Button1);
      else
        form.DownloadEnded(DownloadEnd::Completed);
    }
    EXPECT_EQ(TThread::RunningCount(), 0);
    ASSERT_EQ(view.Boxes.size(), 1u);
    EXPECT_EQ(view.Boxes[0].Caption, form.Title);
    EXPECT_EQ(view.Boxes[0].Icon, MessageIcon::Error);
    EXPECT_TRUE(view.IsEnabled(Button1));
  }
  GameDir.clear();
}
#endif

// How the run's end, as the download worker reports it in its last step, reaches the window: a
// completed run collapses it, 584 down to 406, and the button comes back in the collapse's last
// tick, just before the compact height; a failed run leaves the height and gives the button
// back at once. No bounce runs here.
TEST(FormDownloadTest, TheRunsEndCollapsesACompletedRunAndGivesTheButtonBackWhenAllHaveEnded) {
  struct Row {
    DownloadEnd End;
    std::size_t Heights;  // 584 down, one pixel a tick
    std::size_t HeightsAtEnable;
  };
  for (const Row& row : {Row{DownloadEnd::Completed, 179, 178}, Row{DownloadEnd::Failed, 0, 0}}) {
    SCOPED_TRACE(row.End == DownloadEnd::Completed ? "completed" : "failed");
    TimedView view;
    TForm1 form(view);
    view.SetEnabled(Button1, false);  // as the click left it
    {
      PlainUiThread ui;
      form.DownloadEnded(row.End);  // on the UI thread, as the worker's last step
      ASSERT_TRUE(ui.RunUntil(NoWorkerRunning, 60s)) << "the workers did not end";
    }
    std::vector<int> heights;
    for (int height = 584; heights.size() < row.Heights; --height) heights.push_back(height);
    EXPECT_EQ(view.Heights, heights);
    ASSERT_EQ(view.Changes.size(), 2u);
    EXPECT_TRUE(view.Changes[1].Enabled);
    EXPECT_EQ(view.Changes[1].Heights, row.HeightsAtEnable);
    EXPECT_TRUE(view.Boxes.empty());
  }
}

}  // namespace
