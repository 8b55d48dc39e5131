// The game starts: the window made offscreen over a game folder that holds what a download
// leaves there, a click on the picture button, and the real Java runtime that the launcher
// starts opening the game's window through LWJGL on an X server of the test's own, with the
// native library it finds in the natives folder and nowhere else.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "app/qt/QtFormView.h"
#include "download/Manifest.h"
#include "tests/GameStartFiles.h"
#include "tests/TestSupport.h"
#include "tests/posix/VirtualDisplay.h"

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

struct Window {
  QtFormView View;
  TForm1 Form{View};
  Window() {
    Form1 = &Form;
    View.OnClick = [this](ControlId control) { Form.Click(control); };
  }
  ~Window() { Form1 = nullptr; }
};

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
  const fs::path gameDir = scratch.Home() / ".minecraft";
  // Installed before the window opens, which selects the saved version only when it is there.
  gamestart::LayOutGameFolder(gameDir, Version, true);
  testsupport::WriteFile(scratch.Config() / "kestorin-launcher/settings.json",
                         std::string("{\"Version\": \"") + Version + "\", \"Java\": \"" +
                             JavaFolder + "\", \"RMin\": \"64\", \"RMax\": \"256\"}");
  Strings boxes;
  QtFormView::SetMessageBoxHook(
      [&](const std::string& text, const std::string&, MessageIcon) { boxes.push_back(text); });
  auto window = std::make_unique<Window>();
  window->Form.FormCreate();
  ASSERT_EQ(boxes, Strings{});
  ASSERT_EQ(window->View.Text(ControlId::ComboBox1), Version);
  auto* picture = qobject_cast<QPushButton*>(window->View.Control(ControlId::BitBtn1));
  ASSERT_NE(picture, nullptr);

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
  for (const Row& row : rows) {
    fs::remove_all(gameDir);
    gamestart::LayOutGameFolder(gameDir, Version, row.Filled);
    picture->click();
    EXPECT_EQ(boxes, Strings{}) << row.Natives;
    const Strings record = WaitForRecord(gameDir);
    EndGames(gameDir);
    EXPECT_EQ(record, row.Record) << "natives folder " << row.Natives;
  }

  QtFormView::SetMessageBoxHook(nullptr);
  window.reset();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
