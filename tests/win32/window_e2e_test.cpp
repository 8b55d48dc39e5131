// The Windows program from outside, as a user drives it: Kestorin.exe is started, its window
// and message boxes are found by their titles, fields are typed into and buttons clicked with
// window messages, and what it leaves behind is read where it lands: the registry, the game
// folder, the command line of the Java program it starts.
//
// tests/win32/run-window-e2e.sh runs this under Wine with nginx serving a mirror on loopback; it
// passes, as environment variables: KV_LAUNCHER (the program), KV_STAND_IN (a console program
// that records how it was started), KV_OLD_JAVA (a stand-in for an older javaw.exe, which reads
// its arguments in the ANSI code page) and KV_NATIVE (a library for it to load), KV_MIRROR (the
// folder nginx serves, which this test fills), KV_FILES_URL and KV_NATIVES_URL (nginx's base
// URLs), KV_MISSING_URL (a base URL nginx answers with 404). KV_CODE_PAGE, where set, is the
// ANSI code page the locale of the run gives (1252 where it is not set).

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/FormLayout.h"
#include "app/core/AppTexts.h"
#include "download/DownloadTexts.h"
#include "download/HttpUrl.h"
#include "download/Manifest.h"
#include "download/TDownload.h"
#include "launch/LaunchTexts.h"
#include "platform/FileLock.h"
#include "platform/PlatformTexts.h"
#include "tests/TestGameFiles.h"
#include "tests/win32/Win32TestSupport.h"
#include "tests/win32/WindowMirror.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using enum ControlId;

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;
using testsupport::win32::Utf8;
using testsupport::win32::Wide;
using testsupport::win32::WindowText;
using testsupport::win32::WriteRegistryText;

constexpr const wchar_t* StoreKey = L"SOFTWARE\\Kestorin Launcher";
constexpr const wchar_t* MainCaption = L"Kestorin Vantrel 4.1";
constexpr const wchar_t* BoxClass = L"#32770";
constexpr WORD FirstControlId = 100;  // the program's first control id
constexpr int BoxTextId = 0xFFFF;     // the text of a message box
constexpr auto Patience = 60s;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[32768] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, 32768);
  return std::wstring(value, length);
}

// Waits for a value, looking again every few milliseconds: Wine takes its time.
template <class F>
auto Poll(F look, std::chrono::milliseconds limit = Patience) -> decltype(look()) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto value = look();
    if (value || std::chrono::steady_clock::now() > deadline) return value;
    std::this_thread::sleep_for(20ms);
  }
}

fs::path AppData() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return folder;
}

void ClearStore() { RegDeleteTreeW(HKEY_CURRENT_USER, StoreKey); }

void StoreText(const std::wstring& name, const std::wstring& text) {
  WriteRegistryText(HKEY_CURRENT_USER, StoreKey, name, text);
}

struct StoredValue {
  DWORD Type = REG_NONE;
  std::string Bytes;
};

// The values of the store, in the order the registry lists them.
std::vector<std::pair<std::wstring, StoredValue>> StoredValues() {
  std::vector<std::pair<std::wstring, StoredValue>> values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, StoreKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256] = {};
    DWORD nameLength = 256;
    BYTE data[8192] = {};
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
      break;
    values.push_back({name, {type, std::string(reinterpret_cast<char*>(data), size)}});
  }
  RegCloseKey(key);
  return values;
}

std::string Unprotect(const std::string& bytes) {
  DATA_BLOB in{static_cast<DWORD>(bytes.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return "(cannot be unprotected)";
  std::string plain(reinterpret_cast<char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return plain;
}

// How wide text is in Tahoma at 11 pixels, the window's font.
int TahomaWidth(std::string_view text, bool bold) {
  HFONT font = CreateFontW(-11, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  HDC screen = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(screen, font);
  const std::wstring wide = Wide(std::string(text));
  SIZE size{};
  GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  return size.cx;
}

// Kestorin.exe, started as a user starts it and closed at the end of the test.
class Launcher {
 public:
  explicit Launcher(const fs::path& workingFolder) {
    const std::wstring program = Environment(L"KV_LAUNCHER");
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &Process_)) {
      ADD_FAILURE() << "Kestorin.exe did not start: " << GetLastError();
      return;
    }
    Window = Poll([this] { return FindOwn(L"KestorinVantrelWindow", MainCaption); });
    EXPECT_NE(Window, nullptr) << "the window did not appear";
  }

  ~Launcher() {
    if (!Process_.hProcess) return;
    if (!EndsWithin(0ms) && Window && IsWindow(Window)) PostMessageW(Window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(Process_.hProcess, 20000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "Kestorin.exe did not end when its window was closed";
      TerminateProcess(Process_.hProcess, 1);
    }
    CloseHandle(Process_.hThread);
    CloseHandle(Process_.hProcess);
  }

  HWND Control(ControlId id) const {
    return GetDlgItem(Window, FirstControlId + static_cast<int>(id));
  }
  std::string Text(ControlId id) const { return Utf8(WindowText(Control(id))); }
  void Type(ControlId id, const std::string& text) const {
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  }
  // Posted, not sent: the click may open a box, whose loop would keep a sent message waiting.
  void Click(ControlId id) const { PostMessageW(Control(id), BM_CLICK, 0, 0); }

  // The message box with that caption, once it is up.
  HWND Box(const std::string& caption) const {
    return Poll([&] { return FindOwn(BoxClass, Wide(caption).c_str()); });
  }
  static std::string BoxText(HWND box) { return Utf8(WindowText(GetDlgItem(box, BoxTextId))); }
  static void CloseBox(HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Poll([box] { return !IsWindow(box); });
  }

  // Whether the program has ended within limit.
  bool EndsWithin(std::chrono::milliseconds limit) const {
    return WaitForSingleObject(Process_.hProcess, static_cast<DWORD>(limit.count())) ==
           WAIT_OBJECT_0;
  }

  int OuterHeight() const {
    RECT outer{};
    GetWindowRect(Window, &outer);
    return outer.bottom - outer.top;
  }

  HWND Window = nullptr;

 private:
  HWND FindOwn(const wchar_t* className, const wchar_t* caption) const {
    struct Search {
      DWORD Process;
      const wchar_t* Class;
      const wchar_t* Caption;
      HWND Found;
    } search{Process_.dwProcessId, className, caption, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
          auto& s = *reinterpret_cast<Search*>(parameter);
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          wchar_t name[256] = {}, title[256] = {};
          GetClassNameW(window, name, 256);
          GetWindowTextW(window, title, 256);
          if (process == s.Process && std::wstring(name) == s.Class &&
              std::wstring(title) == s.Caption && IsWindowVisible(window)) {
            s.Found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
  }

  PROCESS_INFORMATION Process_{};
};

// A fresh game folder and an empty store for each test; the program starts in a scratch
// folder of its own.
class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearStore();
    Games = AppData() / ".minecraft";
    fs::remove_all(Games);
    Start = Scratch.Root() / "start";
    fs::create_directories(Start);
  }
  void TearDown() override {
    ClearStore();
    fs::remove_all(Games);
  }
  // Removed with everything in it at the end, whatever the outcome.
  testsupport::ScratchFolder Scratch;
  fs::path Games, Start;
};

TEST_F(WindowEndToEnd, ShowsTheWindowWithItsCaptionClientSizeAndControls) {
  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  RECT client{};
  GetClientRect(launcher.Window, &client);
  EXPECT_EQ(client.right, 331);
  EXPECT_EQ(client.bottom, 377);
  const LONG style = GetWindowLongW(launcher.Window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

  for (const ControlSpec& entry : FormControls) {
    SCOPED_TRACE(std::string(entry.Name));
    HWND control = launcher.Control(entry.Id);
    ASSERT_NE(control, nullptr);
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, launcher.Window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, entry.Left);
    EXPECT_EQ(place.top, entry.Top);
    if (entry.Kind != ControlKind::Label && entry.Kind != ControlKind::VersionBox) {
      EXPECT_EQ(place.right - place.left, entry.Width);
      EXPECT_EQ(place.bottom - place.top, entry.Height);
    }
    if (entry.Kind == ControlKind::Label) {
      // Sized to its text in the design's Tahoma: as wide as the text measures in it, which is
      // the design's width but for a few pixels of this Tahoma's own letters, and a line high.
      EXPECT_EQ(place.right - place.left, TahomaWidth(entry.Text, entry.Bold));
      EXPECT_NEAR(place.right - place.left, entry.Width, 3);
      EXPECT_EQ(place.bottom - place.top, 13);
    }
    if (entry.Kind != ControlKind::PictureButton && entry.Kind != ControlKind::ProgressBar) {
      EXPECT_EQ(launcher.Text(entry.Id), entry.Text);
    }
    EXPECT_EQ(IsWindowVisible(control) != FALSE, !entry.HiddenAtStart);
  }
  EXPECT_EQ(GetWindowLongW(launcher.Control(Edit7), GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);
  EXPECT_EQ(SendMessageW(launcher.Control(RadioButton1), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(launcher.Control(RadioButton2), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(WindowEndToEnd, SaveWritesTheSevenValuesAndConfirms) {
  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  launcher.Type(Edit1, "Алексей");
  launcher.Type(Edit3, "768");
  launcher.Type(Edit5, "mc.example.org:25566");
  launcher.Type(Edit7, "token-42");
  launcher.Type(ComboBox1, "1.7.10");
  launcher.Click(Button2);

  HWND box = launcher.Box(SavedCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Launcher::BoxText(box), SavedText);
  Launcher::CloseBox(box);

  // The registry lists values in an order of its own (Wine's by name): look them up by name.
  std::map<std::wstring, StoredValue> values;
  for (auto& [name, value] : StoredValues()) values[name] = value;
  EXPECT_EQ(values.size(), 7u);
  const auto text = [](const std::wstring& t) {
    return std::string(reinterpret_cast<const char*>(t.c_str()), (t.size() + 1) * 2);
  };
  const std::vector<std::pair<std::wstring, std::wstring>> texts{
      {L"Login", L"Алексей"},  {L"Java", L"C:\\Program Files\\Java\\jre7\\bin"},
      {L"RMin", L"768"},       {L"RMax", L"1024"},
      {L"Version", L"1.7.10"}, {L"Server", L"mc.example.org:25566"}};
  for (const auto& [name, expected] : texts) {
    SCOPED_TRACE(Utf8(name));
    EXPECT_EQ(values[name].Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(values[name].Bytes, text(expected)) << "written with its NUL";
  }
  const StoredValue& session = values[L"Session"];
  EXPECT_EQ(session.Type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(session.Bytes.find("token-42"), std::string::npos);
  EXPECT_EQ(Unprotect(session.Bytes), "token-42");
}

// Fills the mirror nginx serves, points the store at it with 1.6.2 as the version, and gives
// the files' bytes. The program under test checks them against the mirror's own sums
// (tests/win32/CheckedLauncher.cpp).
std::vector<std::string> ServeTheMirror(const fs::path& games) {
  const fs::path mirror = Environment(L"KV_MIRROR");
  std::vector<std::string> bodies;
  for (int index = 0; index < GameFilesCount; ++index) {
    bodies.push_back(testfiles::MirrorFile(index, WindowMirrorSize));
    const std::string target = testfiles::GameFileRequestTarget(
        index, "http://h/Minecraft.Download/", "http://h/Snapshots/natives/");
    WriteFile(mirror / fs::path(Wide(target.substr(1))), bodies.back());
  }
  StoreText(L"Version", L"1.6.2");
  StoreText(L"GameFilesBaseUrl", Environment(L"KV_FILES_URL"));
  StoreText(L"NativesBaseUrl", Environment(L"KV_NATIVES_URL"));
  fs::create_directories(games / "versions" / "1.6.2");
  return bodies;
}

TEST_F(WindowEndToEnd, DownloadFetchesTheFilesFromNginxThenCollapses) {
  const std::vector<std::string> bodies = ServeTheMirror(Games);

  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  EXPECT_EQ(launcher.Text(ComboBox1), "1.6.2");
  launcher.Click(Button1);

  HWND box = launcher.Box(DoneCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Launcher::BoxText(box), DoneText);
  EXPECT_FALSE(IsWindowEnabled(launcher.Control(Button1)));
  for (int index = 0; index < GameFilesCount; ++index)
    EXPECT_EQ(ReadFile(fs::path(Wide(GameFileLocalPath(index, Utf8(Games.wstring()), "1.6.2")))),
              bodies[static_cast<std::size_t>(index)])
        << GameFileLogName(index);
  EXPECT_EQ(launcher.Text(Label8), "(28/28)");
  EXPECT_EQ(SendMessageW(launcher.Control(ProgressBar1), PBM_GETPOS, 0, 0), 100);
  const std::string log = launcher.Text(Memo1);
  EXPECT_TRUE(log.starts_with(LogLinePrefix + std::string("argo-2.25_fixed.jar\r\n"))) << log;
  EXPECT_NE(log.find(LogLinePrefix + std::string("jinput-wintab.dll")), std::string::npos) << log;
  // Let the bounce come to rest before the box goes, so the collapse has the last word.
  EXPECT_TRUE(Poll([&] { return IsWindowVisible(launcher.Control(Memo1)) != FALSE; }));
  Launcher::CloseBox(box);

  EXPECT_TRUE(Poll([&] { return IsWindowEnabled(launcher.Control(Button1)) != FALSE; }));
  // The animations set outer heights: the collapse ends at 406, caption and frame included,
  // whatever the frame of this system makes of the 377 pixels the window started with.
  // The button comes back in the last tick, just before its height is set.
  EXPECT_TRUE(Poll([&] { return launcher.OuterHeight() == 406; })) << launcher.OuterHeight();
  EXPECT_GT(launcher.OuterHeight(), 377);
}

TEST_F(WindowEndToEnd, AGameFolderAnotherLauncherHoldsGivesTheBoxAndItsLeftoversGoOnceItIsFree) {
  ServeTheMirror(Games);
  const std::string games = Utf8(Games.wstring());
  // A temporary file of an interrupted run, and another launcher downloading into the folder.
  const fs::path leftover = fs::path(Wide(GameFileLocalPath(0, games, "1.6.2"))).parent_path() /
                            L".argo-2.25_fixed.jar.0123456789abcdef.tmp";
  WriteFile(leftover, "half a file");
  std::optional<platform::FileLock> other = platform::FileLock::TryTake(DownloadLockPath(games));
  ASSERT_TRUE(other.has_value());

  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  launcher.Click(Button1);
  HWND box = launcher.Box(platform::ErrorCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Launcher::BoxText(box), AlreadyDownloadingText);
  Launcher::CloseBox(box);
  ASSERT_TRUE(Poll([&] { return IsWindowEnabled(launcher.Control(Button1)) != FALSE; }));
  EXPECT_EQ(ReadFile(leftover), "half a file");

  // The other launcher is done: the click downloads, and what the interrupted run left goes.
  other.reset();
  launcher.Click(Button1);
  box = launcher.Box(DoneCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_FALSE(fs::exists(fs::path(Wide(DownloadLockPath(games)))));
  Launcher::CloseBox(box);
}

TEST_F(WindowEndToEnd, ClosingTheWindowWhileItGrowsEndsTheProgram) {
  ServeTheMirror(Games);
  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  launcher.Click(Button1);
  ASSERT_TRUE(Poll([&] { return launcher.OuterHeight() > 420; })) << "the bounce did not begin";
  PostMessageW(launcher.Window, WM_CLOSE, 0, 0);
  // Within the few seconds the program gives its workers, whatever they were doing.
  EXPECT_TRUE(launcher.EndsWithin(10s));
}

TEST_F(WindowEndToEnd, AFailingServerGivesTheFailureBoxAndAUsableButton) {
  StoreText(L"Version", L"1.6.2");
  StoreText(L"GameFilesBaseUrl", Environment(L"KV_MISSING_URL"));
  StoreText(L"NativesBaseUrl", Environment(L"KV_MISSING_URL"));
  fs::create_directories(Games / "versions" / "1.6.2");

  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  launcher.Click(Button1);
  HWND box = launcher.Box(platform::ErrorCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(
      Launcher::BoxText(box).starts_with(FailedTextPrefix + std::string("argo-2.25_fixed.jar")))
      << Launcher::BoxText(box);
  EXPECT_NE(Launcher::BoxText(box).find(StatusRefusedText(404)), std::string::npos);
  Launcher::CloseBox(box);
  EXPECT_TRUE(Poll([&] { return IsWindowEnabled(launcher.Control(Button1)) != FALSE; }));
  EXPECT_FALSE(fs::exists(Games / "libraries"));
}

TEST_F(WindowEndToEnd, AFirstDownloadWithNoFileServerSaysWhereToNameOne) {
  if (!IsPlaceholderBaseUrl(GameFilesBaseUrl))
    GTEST_SKIP() << "this build is made for the file server " << GameFilesBaseUrl;
  StoreText(L"Version", L"1.6.2");
  fs::create_directories(Games / "versions" / "1.6.2");

  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  const int compact = launcher.OuterHeight();
  launcher.Click(Button1);
  HWND box = launcher.Box(platform::ErrorCaption);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Launcher::BoxText(box), NoFileServerText(platform::SetInRegistryText(
                                        "HKEY_CURRENT_USER\\SOFTWARE\\Kestorin Launcher",
                                        "GameFilesBaseUrl", GameFilesBaseUrlExample)));
  // The window stays as it is, and the button is back once the box is closed.
  EXPECT_EQ(launcher.OuterHeight(), compact);
  Launcher::CloseBox(box);
  EXPECT_TRUE(Poll([&] { return IsWindowEnabled(launcher.Control(Button1)) != FALSE; }));
  EXPECT_FALSE(fs::exists(Games / "libraries"));
}

TEST_F(WindowEndToEnd, PictureButtonStartsJavawWithTheParameterText) {
  const fs::path java = Scratch.Root() / "kv-window-e2e-jre" / "bin";
  fs::create_directories(java);
  fs::copy_file(fs::path(Environment(L"KV_STAND_IN")), java / "javaw.exe",
                fs::copy_options::overwrite_existing);
  WriteFile(Games / "libraries" / "demo" / "lib" / "demo.jar", "demo");
  WriteFile(Games / "versions" / "1.6.2" / "1.6.2.jar", "client");
  StoreText(L"Java", java.wstring());
  StoreText(L"Login", L"Player");
  StoreText(L"RMin", L"1024");
  StoreText(L"RMax", L"1024");
  StoreText(L"Version", L"1.6.2");

  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  launcher.Click(BitBtn1);
  const std::vector<std::string> record = testsupport::win32::StandInRecord(Games);
  ASSERT_EQ(record.size(), 2u) << "javaw.exe was not started";

  const std::string game = Utf8(Games.wstring());
  const std::string parameters =
      " -Xms1024m -Xmx1024m -Djava.library.path=\"" + game +
      "\\versions\\1.6.2\\1.6.2-natives\" -cp \"" + game + "\\libraries\\demo\\lib\\demo.jar;" +
      game +
      "\\versions\\1.6.2\\1.6.2.jar;\" net.minecraft.client.main.Main --username Player "
      "--version \"1.6.2\"";
  const std::string& commandLine = record[0];
  const std::string& workingFolder = record[1];
  ASSERT_TRUE(commandLine.ends_with(parameters)) << commandLine;
  const std::string program = commandLine.substr(0, commandLine.size() - parameters.size());
  EXPECT_NE(program.find("javaw.exe"), std::string::npos) << program;
  EXPECT_EQ(fs::path(Wide(workingFolder)), Games);
}

// The application data folder of the Windows user, for the scope of a test: the folder the
// shell gives for it (User Shell Folders), put back as it was afterwards.
class AppDataGuard {
 public:
  explicit AppDataGuard(const fs::path& folder) {
    RegCreateKeyExW(HKEY_CURRENT_USER, ShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key_,
                    nullptr);
    wchar_t old[MAX_PATH * 4] = {};
    DWORD size = sizeof old;
    Had_ = RegQueryValueExW(Key_, L"AppData", nullptr, &Type_, reinterpret_cast<BYTE*>(old),
                            &size) == ERROR_SUCCESS;
    Old_ = old;
    Set(folder.wstring(), REG_EXPAND_SZ);
  }
  ~AppDataGuard() {
    if (Had_)
      Set(Old_, Type_);
    else
      RegDeleteValueW(Key_, L"AppData");
    RegCloseKey(Key_);
  }
  AppDataGuard(const AppDataGuard&) = delete;
  AppDataGuard& operator=(const AppDataGuard&) = delete;

 private:
  static constexpr const wchar_t* ShellFolders =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  void Set(const std::wstring& value, DWORD type) {
    WriteRegistryText(HKEY_CURRENT_USER, ShellFolders, L"AppData", value, 0, type);
  }
  HKEY Key_ = nullptr;
  DWORD Type_ = REG_EXPAND_SZ;
  bool Had_ = false;
  std::wstring Old_;
};

// An older Java runtime, a player whose application data lies below a folder with a Russian
// name, and the game folder of the worked example with its natives: every path the launcher
// hands to Java must reach it whole, in the ANSI code page of the run (1252, an English Windows;
// 1251, a Russian one), and open.
TEST_F(WindowEndToEnd, AnOlderJavaOpensEveryPathOfAGameFolderBelowACyrillicFolder) {
  const std::wstring codePage = Environment(L"KV_CODE_PAGE");
  ASSERT_EQ(GetACP(), codePage.empty() ? 1252u : std::stoul(codePage))
      << "the locale of this run does not give the code page it is meant to test";
  const fs::path player = Scratch.Root() / L"kv-Иван";
  const fs::path appData = player / "AppData" / "Roaming";
  const fs::path games = appData / ".minecraft";
  fs::create_directories(appData);
  AppDataGuard guard(appData);
  ASSERT_EQ(AppData(), appData) << "the shell does not take the application data folder given";

  const fs::path java = Scratch.Root() / "kv-old-jre" / "bin";
  fs::create_directories(java);
  fs::copy_file(fs::path(Environment(L"KV_OLD_JAVA")), java / "javaw.exe",
                fs::copy_options::overwrite_existing);
  const fs::path natives = games / "versions" / "1.6.2" / "1.6.2-natives";
  fs::create_directories(natives);
  fs::copy_file(fs::path(Environment(L"KV_NATIVE")), natives / "kv_native.dll");
  WriteFile(games / "libraries" / "demo" / "lib" / "demo.jar", "demo");
  WriteFile(games / "versions" / "1.6.2" / "1.6.2.jar", "client");
  StoreText(L"Java", java.wstring());
  StoreText(L"Version", L"1.6.2");
  const fs::path report = player / "report.txt";
  SetEnvironmentVariableW(L"KV_OLD_JAVA_REPORT", report.c_str());

  {
    Launcher launcher(Start);
    ASSERT_NE(launcher.Window, nullptr);
    launcher.Click(BitBtn1);
    ASSERT_TRUE(Poll([&] { return fs::exists(report); })) << "javaw.exe was not started";
  }
  const std::vector<std::string> lines = testsupport::ReadLines(report);
  std::vector<std::string> outcomes;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
    if (!line.starts_with("argument "))
      outcomes.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
  }
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{"library ok", "archive ok", "archive ok", "folder ok"}))
      << testsupport::ReadFile(report);
  SetEnvironmentVariableW(L"KV_OLD_JAVA_REPORT", nullptr);
}

// Where Oracle's installer records a runtime, for the scope of a test: a version key of its own
// below HKEY_LOCAL_MACHINE\SOFTWARE\JavaSoft, removed afterwards.
class InstalledJavaGuard {
 public:
  explicit InstalledJavaGuard(const fs::path& home) {
    WriteRegistryText(HKEY_LOCAL_MACHINE, Key, L"JavaHome", home.wstring(), KEY_WOW64_64KEY);
  }
  ~InstalledJavaGuard() { RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Key, KEY_WOW64_64KEY, 0); }
  InstalledJavaGuard(const InstalledJavaGuard&) = delete;
  InstalledJavaGuard& operator=(const InstalledJavaGuard&) = delete;

 private:
  static constexpr const wchar_t* Key =
      L"SOFTWARE\\JavaSoft\\Java Runtime Environment\\kv-window-e2e";
};

TEST_F(WindowEndToEnd, AJavaInstalledElsewhereIsOfferedAndYesStartsTheGameWithIt) {
  const fs::path home = Scratch.Root() / "kv-installed-jre";
  fs::create_directories(home / "bin");
  fs::copy_file(fs::path(Environment(L"KV_STAND_IN")), home / "bin" / "javaw.exe",
                fs::copy_options::overwrite_existing);
  InstalledJavaGuard installed(home);
  WriteFile(Games / "versions" / "1.6.2" / "1.6.2.jar", "client");
  StoreText(L"Version", L"1.6.2");
  // The Java field as it comes on a first run: a folder this computer does not have.
  const std::string defaultJava(ControlOf(Edit2).Text);
  ASSERT_FALSE(fs::exists(fs::path(Wide(defaultJava))));
  StoreText(L"Java", Wide(defaultJava));

  Launcher launcher(Start);
  ASSERT_NE(launcher.Window, nullptr);
  launcher.Click(BitBtn1);
  HWND box = launcher.Box(UseFoundJavaCaption);
  ASSERT_NE(box, nullptr);
  const std::string found = Utf8((home / "bin").wstring());
  EXPECT_EQ(Launcher::BoxText(box), UseFoundJavaText(defaultJava, "javaw.exe", found));
  // The window's own words on the buttons, «Да» the default, whatever the system's language.
  EXPECT_EQ(Utf8(WindowText(GetDlgItem(box, IDYES))), YesButtonText);
  EXPECT_EQ(Utf8(WindowText(GetDlgItem(box, IDNO))), NoButtonText);
  EXPECT_EQ(SendMessageW(GetDlgItem(box, IDYES), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
            DLGC_DEFPUSHBUTTON);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);

  const std::vector<std::string> record = testsupport::win32::StandInRecord(Games);
  ASSERT_EQ(record.size(), 2u) << "the Java found was not started";
  EXPECT_NE(record[0].find(found + "\\javaw.exe"), std::string::npos) << record[0];
  EXPECT_EQ(launcher.Text(Edit2), found);
}

}  // namespace
