// The game starts: the window made offscreen, a click on "Скачать" that fetches the game's
// files from a real file server (nginx on loopback) and unpacks the Linux natives, then a click
// on the picture button, and the real Java runtime that the launcher starts opening the game's
// window through LWJGL on an X server of the test's own, with the native library it finds in
// the natives folder the download filled, and nowhere else. The player's home folder has a
// Cyrillic name and the session the C locale.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "app/qt/QtFormView.h"
#include "download/DownloadTexts.h"
#include "download/Manifest.h"
#include "tests/GameStartFiles.h"
#include "tests/NginxMirror.h"
#include "tests/QtFormWindow.h"
#include "tests/TestSupport.h"
#include "tests/posix/VirtualDisplay.h"
#include "thread/QtHandOff.h"
#include "thread/TThread.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {

// The JDK that compiled the stand-in game; its bin folder is the window's Java folder.
constexpr const char* JavaFolder = KV_JAVA_FOLDER;
constexpr const char* Version = "1.6.2";
// A Java runtime that opens a window on a software renderer, on a machine that other work
// keeps busy.
constexpr auto GamePatience = 60s;

// Ends every game still running in gameDir: a game that hangs must not outlive the test. The
// game folder is the test's own scratch folder, so whatever works in it is the test's.
void EndGames(const fs::path& gameDir) {
  std::error_code error;
  const fs::path folder = fs::weakly_canonical(gameDir, error);
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    if (fs::read_symlink(process.path() / "cwd", gone) == folder && !gone)
      ::kill(std::stoi(pid), SIGKILL);
  }
}

// A mirror of the game files with the ones the game's start needs in their places; returns the
// checks its files pass.
FileChecks WriteGameStartMirror(const fs::path& root) {
  FileChecks checks = mirror::WriteMirror(root, [](int) { return std::size_t{1000}; });
  for (const auto& [index, bytes] : gamestart::MirrorFiles()) {
    testsupport::WriteFile(mirror::MirrorPath(root, index), bytes);
    checks[index] = testfiles::CheckOf(index, bytes);
  }
  return checks;
}

// Runs the UI thread until the download's workers have ended and the button is back.
bool DownloadEnds(QPushButton* button) {
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while ((TThread::RunningCount() > 0 || !button->isEnabled()) &&
         std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return TThread::RunningCount() == 0 && button->isEnabled();
}

// The stand-in game's record, once it has written it; empty after the patience has run out.
Strings WaitForRecord(const fs::path& gameDir) {
  const fs::path record = gameDir / gamestart::RecordName;
  const auto deadline = std::chrono::steady_clock::now() + GamePatience;
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  return testsupport::ReadLines(record);
}

TEST(GameStartEndToEnd, TheJavaRuntimeOpensTheGamesWindowWithTheNativesOfTheNativesFolder) {
  const std::string missing = gamestart::MissingPrerequisite();
  ASSERT_EQ(missing, "");
  ASSERT_EQ(::access((std::string(JavaFolder) + "/java").c_str(), X_OK), 0)
      << JavaFolder << "/java is missing: install openjdk-17-jdk-headless";
  std::unique_ptr<testsupport::posix::VirtualDisplay> display;
  try {
    display = std::make_unique<testsupport::posix::VirtualDisplay>();
  } catch (const std::runtime_error& error) {
    FAIL() << error.what();
  }
  // The launcher's own window stays offscreen; the game inherits the display.
  testsupport::EnvironmentGuard displayVariable("DISPLAY", display->Name().c_str());
  testsupport::EnvironmentGuard noWayland("WAYLAND_DISPLAY", nullptr);

  testsupport::ScratchFolder scratch;
  // A player whose home folder's name is not ASCII, in a session without a UTF-8 locale: the
  // game must still open its folder.
  const fs::path home = scratch.Root() / "Иван";
  fs::create_directories(home);
  testsupport::EnvironmentGuard homeVariable("HOME", home.c_str());
  testsupport::EnvironmentGuard noLocale("LC_ALL", nullptr);
  testsupport::EnvironmentGuard noCharacterType("LC_CTYPE", nullptr);
  testsupport::EnvironmentGuard plainLocale("LANG", "C");
  const FileChecks mirrorChecks = WriteGameStartMirror(scratch.Root() / "mirror");
  std::unique_ptr<mirror::NginxServer> nginx;
  try {
    nginx =
        std::make_unique<mirror::NginxServer>(scratch.Root() / "mirror", scratch.Root() / "nginx");
  } catch (const std::runtime_error& error) {
    FAIL() << error.what();
  }
  const fs::path gameDir = home / ".minecraft";
  // The version folder is there before the window opens, which selects the saved version only
  // when it is installed.
  fs::create_directories(gameDir / "versions" / Version);
  testsupport::WriteFile(scratch.Config() / "kestorin-launcher/settings.json",
                         std::string("{\"Version\": \"") + Version + "\", \"Java\": \"" +
                             JavaFolder + "\", \"RMin\": \"64\", \"RMax\": \"256\", " +
                             "\"GameFilesBaseUrl\": \"" + nginx->GameFilesBaseUrl() + "\", " +
                             "\"NativesBaseUrl\": \"" + nginx->NativesBaseUrl() + "\"}");
  Strings boxes;
  InstallUiHandOff();
  auto window = std::make_unique<QtFormWindow>();
  window->View.OnMessage = [&](const std::string& text, const std::string&, MessageIcon) {
    boxes.push_back(text);
  };
  window->Form.FormCreate();
  window->Form.Downloads.Checks = mirrorChecks;
  ASSERT_EQ(boxes, Strings{});
  ASSERT_EQ(window->View.Text(ControlId::ComboBox1), Version);
  auto* picture = window->Get<QPushButton>(ControlId::BitBtn1);
  auto* download = window->Get<QPushButton>(ControlId::Button1);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(download, nullptr);

  // The download fills the game folder, the natives unpacked from their archives.
  download->click();
  ASSERT_TRUE(DownloadEnds(download)) << "the download did not end in time";
  ASSERT_EQ(boxes, Strings{DoneText});
  boxes.clear();

  const fs::path natives =
      testsupport::PathOf(NativesFolder(testsupport::TextOf(gameDir), Version));
  struct Row {
    const char* Natives;
    bool Filled;
    Strings Record;
  };
  const std::vector<Row> rows = {
      {"filled",
       true,
       {gamestart::DisplayOpened, "library " + (natives / "liblwjgl64.so").string()}},
      // The same game, the same runtime, the same system libraries: only the folder differs.
      {"empty",
       false,
       {"display failed: java.lang.UnsatisfiedLinkError: no lwjgl64 in java.library.path: " +
        natives.string()}},
  };
  Strings unpacked;
  for (const auto& entry : fs::directory_iterator(natives))
    unpacked.push_back(entry.path().filename());
  std::sort(unpacked.begin(), unpacked.end());
  EXPECT_EQ(unpacked, (Strings{"libjinput-linux.so", "libjinput-linux64.so", "liblwjgl.so",
                               "liblwjgl64.so", "libopenal.so", "libopenal64.so"}));
  for (const gamestart::NativeLibrary& library : gamestart::NativeLibraries())
    EXPECT_TRUE(testsupport::ReadFile(natives / library.Name) == library.Bytes) << library.Name;

  for (const Row& row : rows) {
    // The same game folder, with the natives folder emptied for the second start.
    if (!row.Filled)
      for (const auto& entry : fs::directory_iterator(natives)) fs::remove(entry.path());
    fs::remove(gameDir / gamestart::RecordName);
    picture->click();
    EXPECT_EQ(boxes, Strings{}) << row.Natives;
    const Strings record = WaitForRecord(gameDir);
    EndGames(gameDir);
    EXPECT_EQ(record, row.Record) << "natives folder " << row.Natives;
  }

  EXPECT_TRUE(ShutDownHandOff(3s));
  window.reset();
  nginx.reset();
}

}  // namespace
