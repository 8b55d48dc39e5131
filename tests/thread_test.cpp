// Worker threads and the hand-off of their steps to the UI thread.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "anim/AnimatedWindow.h"
#include "anim/TFormThread.h"
#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "app/qt/QtFormView.h"
#include "download/DownloadTexts.h"
#include "download/Manifest.h"
#include "platform/ThreadPriority.h"
#include "tests/QtFormWindow.h"
#include "tests/TestSupport.h"
#include "tests/WorkerTestSupport.h"
#include "thread/HandOff.h"
#include "thread/QtHandOff.h"
#include "thread/TThread.h"

namespace {

using namespace workertest;

// The same hand-off driven by the Qt event loop.

QApplication& Application() {
  static int argc = 1;
  static char name[] = "thread_test";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);
  return *application;
}

// Records what the workers did to the window, and complains about anything done to it once
// it is gone.
class FakeWindow : public AnimatedWindow {
 public:
  void SetOuterHeight(int height) override {
    EXPECT_FALSE(Gone);
    Heights.push_back(height);
  }
  void BounceEnded() override {
    EXPECT_FALSE(Gone);
    ++LogsShown;
  }
  void CollapseEnded() override { EXPECT_FALSE(Gone); }
  void ReportError(const std::exception&) override { EXPECT_FALSE(Gone); }

  std::vector<int> Heights;
  int LogsShown = 0;
  bool Gone = false;
};

bool ProcessEventsUntil(const std::function<bool()>& cond) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

TEST(QtHandOffTest, StepsRunWhileAMessageBoxIsOpen) {
  Application();
  InstallUiHandOff();
  std::atomic<bool> stepRan{false};
  bool ranInBox = false;
  TThread::Create<BodyWorker>(true, [&](BodyWorker& self) {
    self.Step([&] {
      ranInBox = QApplication::activeModalWidget() != nullptr;
      stepRan = true;
    });
  });

  QMessageBox box(QMessageBox::Information, DoneCaption, DoneText);
  QTimer poll;
  const auto opened = std::chrono::steady_clock::now();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (stepRan || std::chrono::steady_clock::now() - opened > Patience) {
      box.done(0);
    }
  });
  poll.start(5);
  box.exec();

  EXPECT_TRUE(stepRan);
  EXPECT_TRUE(ranInBox);
  EXPECT_TRUE(ShutDownHandOff(Patience));
}

// The completion box of a download is opened by a step; the bounce's steps must go on while
// it is open, also those requested before it opened.
TEST(QtHandOffTest, StepsOfOtherWorkersRunWhileABoxOpenedByAStepIsOpen) {
  Application();
  InstallUiHandOff();
  const std::shared_ptr<HandOff> handOff = InstalledHandOff();
  constexpr int Ticks = 20;
  std::atomic<int> ticks{0};
  int ticksInBox = 0;
  TThread::Create<BodyWorker>(true, [&](BodyWorker& self) {
    self.Step([&] {
      // A bare modal loop: a real box posts events of its own when it opens, which would wake
      // the loop and hide a lost wake-up.
      QEventLoop modal;
      QTimer poll;
      const auto opened = std::chrono::steady_clock::now();
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ticks == Ticks || std::chrono::steady_clock::now() - opened > Patience) modal.quit();
      });
      poll.start(5);
      modal.exec();
      ticksInBox = ticks;
    });
  });
  // The first tick is requested once the box's step waits in the queue...
  TThread::Create<BodyWorker>(true, [&](BodyWorker& self) {
    WaitUntil([&] { return handOff->PendingCount() == 1; });
    for (int i = 0; i < Ticks; ++i) self.Step([&] { ++ticks; });
  });
  // ...and both wait there before the UI thread looks at them.
  ASSERT_TRUE(WaitUntil([&] { return handOff->PendingCount() == 2; }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return TThread::RunningCount() == 0; }));
  EXPECT_EQ(ticksInBox, Ticks);
  EXPECT_TRUE(ShutDownHandOff(Patience));
}

TEST(QtHandOffTest, ClosingDuringTheBounceEndsTheWorkerAndNoStepRunsAfter) {
  Application();
  InstallUiHandOff();
  FakeWindow window;
  TThread::Create<TFormThread>(true, TThreadPriority::Higher, window);
  constexpr std::size_t TicksBeforeClosing = 50;
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.Heights.size() >= TicksBeforeClosing; }));

  EXPECT_TRUE(ShutDownHandOff(Patience));
  EXPECT_EQ(TThread::RunningCount(), 0);
  window.Gone = true;
  const std::size_t ticksShown = window.Heights.size();
  const auto until = std::chrono::steady_clock::now() + 50ms;
  while (std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  EXPECT_EQ(window.Heights.size(), ticksShown);
  EXPECT_LT(ticksShown, 506u);
  EXPECT_EQ(window.LogsShown, 0);
}

TEST(QtHandOffTest, ClosingTheRealWindowDuringTheBounceEndsTheWorkersQuietly) {
  Application();
  const testsupport::ScratchFolder scratch;
  GameDir = (scratch.Home() / ".minecraft").string();
  InstallUiHandOff();

  auto* view = new HookedQtFormView;
  // The download's own report of the failed file is not what this test is about.
  view->OnMessage = [](const std::string&, const std::string&, MessageIcon) {};
  auto* form = new TForm1(*view);
  // Nothing listens there: the download ends at its first file and the bounce goes on alone.
  form->Downloads.GameFilesBaseUrl = "http://127.0.0.1:9/Minecraft.Download/";
  form->Downloads.NativesBaseUrl = "http://127.0.0.1:9/Snapshots/natives/";
  Form1 = form;
  view->OnClick = [form](ControlId control) { form->Click(control); };
  view->show();
  const int compactHeight = view->height();
  view->SetText(ControlId::ComboBox1, "1.6.2");
  qobject_cast<QPushButton*>(view->Control(ControlId::Button1))->click();
  constexpr int GrowthBeforeClosing = 30;
  ASSERT_TRUE(
      ProcessEventsUntil([&] { return view->height() >= compactHeight + GrowthBeforeClosing; }));

  view->close();
  EXPECT_TRUE(ShutDownHandOff(Patience));
  EXPECT_EQ(TThread::RunningCount(), 0);
  const int heightAtClose = view->height();
  const auto until = std::chrono::steady_clock::now() + 50ms;
  while (std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  EXPECT_EQ(view->height(), heightAtClose);
  EXPECT_TRUE(view->Control(ControlId::Memo1)->isHidden());

  delete form;
  delete view;
  Form1 = nullptr;
}

}  // namespace
