// The whole download as the user runs it: the window made offscreen with settings that point
// it at a real static file server (nginx on loopback, serving a generated mirror), a click on
// "Скачать", and everything that follows up to the collapse.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "app/qt/QtFormView.h"
#include "download/DownloadTexts.h"
#include "download/HttpUrl.h"
#include "download/Manifest.h"
#include "platform/PlatformTexts.h"
#include "tests/NginxMirror.h"
#include "tests/QtFormWindow.h"
#include "tests/StoreFixture.h"
#include "tests/TestSupport.h"
#include "thread/QtHandOff.h"
#include "thread/TThread.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Box {
  std::string Text, Caption;
  MessageIcon Icon;
  bool DownloadButtonEnabled;
};

// Sizes that differ from file to file, a few beyond one read buffer, one empty.
std::size_t MirrorSize(int index) {
  if (index == 20) return 0;
  return static_cast<std::size_t>(index) * 37'411 + 1'000;
}

TEST(DownloadEndToEnd, ClickFetchesTheMirrorFromNginxAndCollapsesAfterTheBox) {
  // Gone at the end whatever the outcome: the mirror and the copies are a dozen megabytes.
  testsupport::ScratchFolder scratch;
  const fs::path root = scratch.Root();
  const fs::path home = scratch.Home();
  fs::create_directories(scratch.Config() / "kestorin-launcher");

  const fs::path mirrorRoot = root / "mirror";
  const FileChecks mirrorChecks = mirror::WriteMirror(mirrorRoot, MirrorSize);
  std::unique_ptr<mirror::NginxServer> nginx;
  try {
    nginx = std::make_unique<mirror::NginxServer>(mirrorRoot, root / "nginx");
  } catch (const std::runtime_error& error) {
    FAIL() << error.what();
  }
  std::ofstream(scratch.Config() / "kestorin-launcher/settings.json")
      << "{\"Version\": \"1.6.2\", \"GameFilesBaseUrl\": \"" << nginx->GameFilesBaseUrl()
      << "\", \"NativesBaseUrl\": \"" << nginx->NativesBaseUrl() << "\"}";
  const fs::path gameDir = home / ".minecraft";
  fs::create_directories(gameDir / "versions/1.6.2");

  std::vector<Box> boxes;
  auto window = std::make_unique<QtFormWindow>();
  auto* button = window->Get<QPushButton>(ControlId::Button1);
  auto* log = window->Get<QPlainTextEdit>(ControlId::Memo1);
  window->View.OnMessage = [&](const std::string& text, const std::string& caption,
                               MessageIcon icon) {
    boxes.push_back({text, caption, icon, button->isEnabled()});
    // The user closes the completion box once the window has grown (the log shows at the
    // end of the bounce); otherwise whichever animation ended last would set the height.
    // A modal loop of its own, as the real box runs: steps that arrive while it is open
    // are delivered by it (a bare processEvents() inside a step would not deliver them).
    const auto patience = std::chrono::steady_clock::now() + 30s;
    QEventLoop userReads;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!log->isHidden() || std::chrono::steady_clock::now() > patience) userReads.quit();
    });
    poll.start(10);
    userReads.exec();
  };
  InstallUiHandOff();
  window->Form.FormCreate();
  window->Form.Downloads.Checks = mirrorChecks;
  ASSERT_TRUE(boxes.empty()) << boxes[0].Text;
  ASSERT_EQ(window->View.Text(ControlId::ComboBox1), "1.6.2");
  window->View.show();
  button->click();
  EXPECT_FALSE(button->isEnabled());

  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while ((TThread::RunningCount() > 0 || !button->isEnabled()) &&
         std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(TThread::RunningCount(), 0) << "the workers did not end in time";

  // The archives as the mirror has them; the six Linux libraries as their archives hold them.
  for (int i = 0; i < GameFilesCount; ++i) {
    const std::string local = GameFileLocalPath(i, gameDir.string(), "1.6.2");
    if (IsUnpacked(i)) {
      EXPECT_TRUE(testsupport::ReadFile(local) == testfiles::MirrorFile(i, MirrorSize))
          << GameFileLogName(i);
    } else {
      EXPECT_TRUE(mirror::SameBytes(mirror::MirrorPath(mirrorRoot, i), local))
          << GameFileLogName(i);
    }
  }
  // Nothing else came out of the archives.
  std::size_t natives = 0;
  for ([[maybe_unused]] const auto& entry :
       fs::directory_iterator(gameDir / "versions/1.6.2/1.6.2-natives"))
    ++natives;
  EXPECT_EQ(natives, 6u);
  const QStringList lines = log->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 25);
  const auto line = [](const char* prefix, const char* name) {
    return QString::fromUtf8(prefix) + name;
  };
  EXPECT_EQ(lines.front(), line(LogLinePrefix, "argo-2.25_fixed.jar"));
  EXPECT_EQ(lines[18], line(LogLinePrefix, "1.6.2.jar"));
  EXPECT_EQ(lines[19], line(UnpackedLinePrefix, "libjinput-linux.so"));
  EXPECT_EQ(lines.back(), line(UnpackedLinePrefix, "liblwjgl64.so"));
  EXPECT_EQ(window->Get<QProgressBar>(ControlId::ProgressBar1)->value(), 100);
  EXPECT_EQ(window->View.Text(ControlId::Label8), "(25/25)");
  ASSERT_EQ(boxes.size(), 1u) << boxes.back().Text;
  EXPECT_EQ(boxes[0].Text, DoneText);
  EXPECT_EQ(boxes[0].Caption, DoneCaption);
  EXPECT_EQ(boxes[0].Icon, MessageIcon::Information);
  EXPECT_FALSE(boxes[0].DownloadButtonEnabled);
  // Back to the compact outer height of 406: the designed client height.
  EXPECT_EQ(window->View.height(), 377);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(log->isVisible());

  EXPECT_TRUE(ShutDownHandOff(3s));
  window.reset();
  nginx.reset();
}

TEST(DownloadEndToEnd, AFirstDownloadWithNoFileServerShowsTheBoxThatSaysWhereToNameOne) {
  if (!IsPlaceholderBaseUrl(GameFilesBaseUrl))
    GTEST_SKIP() << "this build is made for the file server " << GameFilesBaseUrl;
  testsupport::ScratchFolder scratch;
  storefixture::WriteStore({{"Version", storefixture::RawValue::Text, "1.6.2"}});
  fs::create_directories(scratch.Home() / ".minecraft/versions/1.6.2");
  QtFormWindow window;
  auto* button = window.Get<QPushButton>(ControlId::Button1);
  window.Form.FormCreate();
  window.View.show();

  // The real box, read while it waits for the player, then closed as the player would.
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  button->click();
  EXPECT_EQ(caption.toStdString(), platform::ErrorCaption);
  EXPECT_EQ(text.toStdString(),
            NoFileServerText(platform::SetInFileText(storefixture::StoreLocation(),
                                                     "GameFilesBaseUrl", GameFilesBaseUrlExample)));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(TThread::RunningCount(), 0);
  EXPECT_EQ(window.View.height(), 377) << "the window stays compact";
}

}  // namespace
