// The levels of worker threads on Windows: each a thread priority of the table, in force before
// the body begins and changed at once while it runs.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <tuple>

#include "platform/ThreadPriority.h"
#include "tests/WorkerTestSupport.h"
#include "thread/TThread.h"

namespace {

using namespace workertest;

struct PriorityRow {
  TThreadPriority Level;
  // What GetThreadPriority reports, written as a number so that the table does not lean on the
  // mapping it checks.
  int WindowsPriority;
  const char* Name;
};

// Whether the level is passed to Create or set by SetPriority while the body waits.
enum class When { AtCreation, WhileTheBodyRuns };

class PriorityTest : public HandOffTest,
                     public ::testing::WithParamInterface<std::tuple<PriorityRow, When>> {};

TEST_P(PriorityTest, LevelIsInForceInTheBody) {
  const auto [row, when] = GetParam();
  // Already true for AtCreation, so the body reads its priority at once and a level applied late
  // would show. Otherwise the body waits until SetPriority has returned.
  std::atomic<bool> levelSet{when == When::AtCreation};
  // A value no row expects, so a body that never ran fails the test.
  int seen = THREAD_PRIORITY_ERROR_RETURN;
  const auto body = [&](BodyWorker&) {
    while (!levelSet) std::this_thread::sleep_for(100us);
    seen = GetThreadPriority(GetCurrentThread());
  };
  auto* worker = when == When::AtCreation ? TThread::Create<BodyWorker>(false, row.Level, body)
                                          : TThread::Create<BodyWorker>(false, body);
  if (when == When::WhileTheBodyRuns) worker->SetPriority(row.Level);
  // Must follow SetPriority, or the body could read the old level.
  levelSet = true;
  // The body uses this function's locals by reference, so it must have ended before they are read
  // or go away.
  worker->WaitFor();
  EXPECT_EQ(worker->FatalException(), nullptr);
  // Comes after FatalException, which needs the worker alive.
  delete worker;
  EXPECT_EQ(seen, row.WindowsPriority);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PriorityTest,
    ::testing::Combine(::testing::Values(PriorityRow{TThreadPriority::Idle, -15, "Idle"},
                                         PriorityRow{TThreadPriority::Lowest, -2, "Lowest"},
                                         PriorityRow{TThreadPriority::Lower, -1, "Lower"},
                                         PriorityRow{TThreadPriority::Normal, 0, "Normal"},
                                         PriorityRow{TThreadPriority::Higher, 1, "Higher"},
                                         PriorityRow{TThreadPriority::Highest, 2, "Highest"},
                                         PriorityRow{TThreadPriority::TimeCritical, 15,
                                                     "TimeCritical"}),
                       ::testing::Values(When::AtCreation, When::WhileTheBodyRuns)),
    [](const auto& info) {
      // Gives names such as IdleAtCreation; seven levels at two moments make 14 tests.
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) == When::AtCreation ? "AtCreation" : "WhileTheBodyRuns");
    });

TEST(WindowsThreadPriorityTest, ThreadThatTheSystemCannotOpenIsRefused) {
  // Thread id 0 names no thread.
  EXPECT_FALSE(platform::SetThreadPriority(platform::ThreadScheduling{}, TThreadPriority::Lower));
  // The calling thread itself is accepted, which shows it is the id that was refused.
  const platform::ThreadScheduling self = platform::CurrentThreadScheduling();
  EXPECT_TRUE(platform::SetThreadPriority(self, TThreadPriority::Lower));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
  // This is the test runner's own thread, so the level is put back for the tests that follow.
  EXPECT_TRUE(platform::SetThreadPriority(self, TThreadPriority::Normal));
}

}  // namespace
