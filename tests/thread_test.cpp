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
#include "anim/HandOff.h"
#include "anim/QtHandOff.h"
#include "anim/TFormThread.h"
#include "anim/TThread.h"
#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "app/qt/QtFormView.h"
#include "download/Manifest.h"
#include "platform/ThreadPriority.h"

namespace {

using namespace std::chrono_literals;

// Only a guard against a hang: every wait below ends long before it when the code works.
constexpr auto Patience = 10s;

// Polls cond, running pending steps on this (the UI) thread meanwhile.
bool PumpUntil(HandOff& handOff, const std::function<bool()>& cond) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    handOff.RunPending();
    std::this_thread::sleep_for(100us);
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& cond) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(100us);
  }
  return true;
}

// A worker whose body the test supplies; Step() lets the body (or the test, on the UI
// thread) hand steps off.
class BodyWorker : public TThread {
 public:
  using Body = std::function<void(BodyWorker&)>;
  explicit BodyWorker(Body body, std::atomic<int>* destructions = nullptr)
      : Body_(std::move(body)), Destructions_(destructions) {}
  ~BodyWorker() override {
    if (Destructions_ != nullptr) {
      ++*Destructions_;
    }
  }
  void Step(const std::function<void()>& step) { Synchronize(step); }

 protected:
  void Execute() override { Body_(*this); }

 private:
  Body Body_;
  std::atomic<int>* Destructions_;
};

// An error that counts its live copies, to show when a kept error is destroyed.
class CountedError : public std::runtime_error {
 public:
  explicit CountedError(std::atomic<int>& live) : std::runtime_error("step failed"), Live_(live) {
    ++Live_;
  }
  CountedError(const CountedError& other) : std::runtime_error(other), Live_(other.Live_) {
    ++Live_;
  }
  ~CountedError() override { --Live_; }

 private:
  std::atomic<int>& Live_;
};

// Each test gets a fresh hand-off whose UI thread is the test's own thread; no toolkit.
class HandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UiHandOff = std::make_shared<HandOff>([this] { ++Wakes; });
    InstallHandOff(UiHandOff);
  }
  void TearDown() override {
    UiHandOff->Close();
    EXPECT_TRUE(TThread::WaitForAll(Patience));
    InstallHandOff(nullptr);
  }

  std::shared_ptr<HandOff> UiHandOff;
  std::atomic<int> Wakes{0};
};

TEST_F(HandOffTest, StepsRunInTheOrderOfTheirRequestsWhicheverWorkerAsks) {
  const std::vector<std::vector<int>> requestOrders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  for (const auto& order : requestOrders) {
    std::vector<int> ran;  // touched only by steps, on this thread
    std::vector<std::unique_ptr<BodyWorker>> workers;
    for (const int id : order) {
      workers.emplace_back(TThread::Create<BodyWorker>(
          false, [&ran, id](BodyWorker& self) { self.Step([&ran, id] { ran.push_back(id); }); }));
      // The next worker asks only once this one's request is queued.
      ASSERT_TRUE(WaitUntil([&] { return UiHandOff->PendingCount() == workers.size(); }));
    }
    EXPECT_TRUE(UiHandOff->RunPending());
    for (auto& worker : workers) {
      worker->WaitFor();
      EXPECT_EQ(worker->FatalException(), nullptr);
    }
    EXPECT_EQ(ran, order);
    EXPECT_FALSE(UiHandOff->RunPending());
  }
}

TEST_F(HandOffTest, StepsOfBusyWorkersRunOneAtATimeEachWorkerInItsOwnOrder) {
  constexpr int WorkerCount = 2;
  constexpr int StepsEach = 300;
  std::vector<std::vector<int>> ran(WorkerCount);
  int running = 0;
  bool overlapped = false;
  std::vector<std::unique_ptr<BodyWorker>> workers;
  for (int id = 0; id < WorkerCount; ++id) {
    workers.emplace_back(TThread::Create<BodyWorker>(false, [&, id](BodyWorker& self) {
      for (int i = 0; i < StepsEach; ++i) {
        self.Step([&, id, i] {
          overlapped = overlapped || ++running > 1;
          ran[id].push_back(i);
          --running;
        });
      }
    }));
  }
  ASSERT_TRUE(PumpUntil(*UiHandOff, [&] { return TThread::RunningCount() == 0; }));
  EXPECT_FALSE(overlapped);
  std::vector<int> expected(StepsEach);
  for (int i = 0; i < StepsEach; ++i) {
    expected[i] = i;
  }
  for (const auto& steps : ran) {
    EXPECT_EQ(steps, expected);
  }
  EXPECT_GT(Wakes.load(), 0);
}

TEST_F(HandOffTest, ErrorOfAStepIsRaisedInTheWorkerAndEndsItSilently) {
  std::atomic<int> liveErrors{0};
  bool laterStepRan = false;
  std::string caught;
  auto* worker = TThread::Create<BodyWorker>(false, [&](BodyWorker& self) {
    try {
      self.Step([&] { throw CountedError(liveErrors); });
    } catch (const CountedError& error) {
      caught = error.what();
      throw;
    }
    self.Step([&] { laterStepRan = true; });
  });
  // The UI thread sees nothing of the error: RunPending returns normally.
  ASSERT_TRUE(PumpUntil(*UiHandOff, [&] { return TThread::RunningCount() == 0; }));
  worker->WaitFor();
  EXPECT_EQ(caught, "step failed");
  EXPECT_FALSE(laterStepRan);
  ASSERT_NE(worker->FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(worker->FatalException()), CountedError);
  EXPECT_GT(liveErrors.load(), 0);
  delete worker;
  // The kept error goes with the worker.
  EXPECT_EQ(liveErrors.load(), 0);
}

TEST_F(HandOffTest, StepHandedOffOnTheUiThreadRunsAtOnce) {
  auto* worker = TThread::Create<BodyWorker>(false, [](BodyWorker&) {});
  worker->WaitFor();
  bool ran = false;
  worker->Step([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(Wakes.load(), 0);
  EXPECT_EQ(UiHandOff->PendingCount(), 0u);
  EXPECT_THROW(worker->Step([] { throw std::runtime_error("at once"); }), std::runtime_error);
  delete worker;
}

TEST_F(HandOffTest, SelfDisposingWorkerIsDestroyedWithItsErrorWhenTheBodyEnds) {
  struct Row {
    const char* Name;
    bool Fails;
  };
  for (const Row& row : {Row{"normal end", false}, Row{"error", true}}) {
    SCOPED_TRACE(row.Name);
    std::atomic<int> destructions{0};
    std::atomic<int> liveErrors{0};
    std::atomic<bool> go{false};
    TThread::Create<BodyWorker>(
        true,
        [&, fails = row.Fails](BodyWorker&) {
          while (!go) {
            std::this_thread::sleep_for(100us);
          }
          if (fails) {
            throw CountedError(liveErrors);
          }
        },
        &destructions);
    EXPECT_EQ(TThread::RunningCount(), 1);
    EXPECT_EQ(destructions.load(), 0);
    go = true;
    ASSERT_TRUE(TThread::WaitForAll(Patience));
    EXPECT_EQ(destructions.load(), 1);
    EXPECT_EQ(liveErrors.load(), 0);
  }
}

TEST_F(HandOffTest, CloseReleasesWaitingWorkersWithAnErrorAndRefusesLaterSteps) {
  bool stepRan = false;
  auto* waiting = TThread::Create<BodyWorker>(
      false, [&](BodyWorker& self) { self.Step([&] { stepRan = true; }); });
  ASSERT_TRUE(WaitUntil([&] { return UiHandOff->PendingCount() == 1; }));
  UiHandOff->Close();
  waiting->WaitFor();
  EXPECT_THROW(std::rethrow_exception(waiting->FatalException()), HandOffClosed);

  auto* late = TThread::Create<BodyWorker>(
      false, [&](BodyWorker& self) { self.Step([&] { stepRan = true; }); });
  late->WaitFor();
  EXPECT_THROW(std::rethrow_exception(late->FatalException()), HandOffClosed);

  EXPECT_FALSE(UiHandOff->RunPending());
  EXPECT_FALSE(stepRan);
  delete waiting;
  delete late;
}

TEST(HandOffWakeTest, FailedWakeUpLeavesNothingQueued) {
  HandOff handOff([] { throw std::runtime_error("no event loop"); });
  bool stepRan = false;
  bool raised = false;
  std::thread worker([&] {
    try {
      handOff.Run([&] { stepRan = true; });
    } catch (const std::runtime_error&) {
      raised = true;
    }
  });
  worker.join();
  EXPECT_TRUE(raised);
  EXPECT_EQ(handOff.PendingCount(), 0u);
  EXPECT_FALSE(handOff.RunPending());
  EXPECT_FALSE(stepRan);
}

TEST_F(HandOffTest, WorkerWithoutAUiThreadEndsWithAnError) {
  InstallHandOff(nullptr);
  auto* worker = TThread::Create<BodyWorker>(false, [](BodyWorker& self) { self.Step([] {}); });
  worker->WaitFor();
  EXPECT_THROW(std::rethrow_exception(worker->FatalException()), std::runtime_error);
  delete worker;
}

// Levels a worker may be put at, with the nice offset each gives on Linux. An ordinary user
// may not raise a thread above the level it inherited: that must not fail the worker.
struct PriorityRow {
  TThreadPriority Level;
  int NiceOffset;
  const char* Name;
};

class PriorityTest : public HandOffTest, public ::testing::WithParamInterface<PriorityRow> {};

int ExpectedNice(int base, int offset) { return std::clamp(base + offset, -20, 19); }

TEST_P(PriorityTest, LevelGivenAtCreationIsInForceWhenTheBodyStarts) {
  const PriorityRow row = GetParam();
  const int base = platform::CurrentThreadSystemPriority();
  int seen = 0;
  auto* worker = TThread::Create<BodyWorker>(
      false, row.Level, [&](BodyWorker&) { seen = platform::CurrentThreadSystemPriority(); });
  worker->WaitFor();
  EXPECT_EQ(worker->FatalException(), nullptr);
  delete worker;
  if (row.NiceOffset < 0 && seen == base) {
    GTEST_SKIP() << "raising a thread's priority is not allowed here";
  }
  EXPECT_EQ(seen, ExpectedNice(base, row.NiceOffset));
}

TEST_P(PriorityTest, LevelSetWhileTheBodyRunsAppliesAtOnce) {
  const PriorityRow row = GetParam();
  const int base = platform::CurrentThreadSystemPriority();
  std::atomic<bool> levelSet{false};
  int seen = 0;
  auto* worker = TThread::Create<BodyWorker>(false, [&](BodyWorker&) {
    while (!levelSet) {
      std::this_thread::sleep_for(100us);
    }
    seen = platform::CurrentThreadSystemPriority();
  });
  worker->SetPriority(row.Level);
  levelSet = true;
  worker->WaitFor();
  EXPECT_EQ(worker->FatalException(), nullptr);
  delete worker;
  if (row.NiceOffset < 0 && seen == base) {
    GTEST_SKIP() << "raising a thread's priority is not allowed here";
  }
  EXPECT_EQ(seen, ExpectedNice(base, row.NiceOffset));
}

INSTANTIATE_TEST_SUITE_P(Levels, PriorityTest,
                         ::testing::Values(PriorityRow{TThreadPriority::Idle, 19, "Idle"},
                                           PriorityRow{TThreadPriority::Lowest, 10, "Lowest"},
                                           PriorityRow{TThreadPriority::Lower, 5, "Lower"},
                                           PriorityRow{TThreadPriority::Normal, 0, "Normal"},
                                           PriorityRow{TThreadPriority::Higher, -5, "Higher"},
                                           PriorityRow{TThreadPriority::Highest, -10, "Highest"},
                                           PriorityRow{TThreadPriority::TimeCritical, -20,
                                                       "TimeCritical"}),
                         [](const auto& info) { return std::string(info.param.Name); });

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
  void ShowLog() override {
    EXPECT_FALSE(Gone);
    ++LogsShown;
  }
  void EnableDownloadButton() override { EXPECT_FALSE(Gone); }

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

  QMessageBox box(QMessageBox::Information, "Успешно", "Загрузка завершена");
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
  constexpr int Ticks = 20;
  std::atomic<int> ticks{0};
  std::atomic<bool> boxRequested{false};
  int ticksInBox = 0;
  TThread::Create<BodyWorker>(true, [&](BodyWorker& self) {
    boxRequested = true;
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
  TThread::Create<BodyWorker>(true, [&](BodyWorker& self) {
    while (!boxRequested) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    for (int i = 0; i < Ticks; ++i) self.Step([&] { ++ticks; });
  });
  // Both requests are queued before the UI thread looks at them.
  std::this_thread::sleep_for(100ms);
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
  char scratch[] = "/tmp/kv-thread-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::filesystem::path home = scratch;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  GameDir = (home / ".minecraft").string();
  // Nothing listens there: the download ends at its first file and the bounce goes on alone.
  GameFilesBaseUrl = "http://127.0.0.1:9/Minecraft.Download/";
  NativesBaseUrl = "http://127.0.0.1:9/Snapshots/natives/";
  // The download's own report of the failed file is not what this test is about.
  QtFormView::SetMessageBoxHook([](const std::string&, const std::string&, MessageIcon) {});
  InstallUiHandOff();

  auto* view = new QtFormView;
  auto* form = new TForm1(*view);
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

  QtFormView::SetMessageBoxHook(nullptr);
  delete form;
  delete view;
  Form1 = nullptr;
  std::filesystem::remove_all(home);
}

}  // namespace
