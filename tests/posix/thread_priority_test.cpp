// The levels of worker threads on POSIX systems: each a nice value of the worker's own thread,
// counted from the one it inherited, in force before the body begins.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "platform/ThreadPriority.h"
#include "tests/WorkerTestSupport.h"
#include "thread/TThread.h"

namespace {

using namespace workertest;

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

TEST(PosixThreadPriorityTest, ThreadThatDoesNotExistIsRefused) {
  // Beyond the largest thread id Linux hands out (2^22).
  constexpr std::int64_t NoSuchThread = 0x7fffffff;
  EXPECT_FALSE(platform::SetThreadPriority({NoSuchThread, 0}, TThreadPriority::Lower));
}

// What the child of the test below tells it through its exit status.
enum ChildResult { Kept = 0, Failed = 1, CannotDropRights = 2, RaisingAllowed = 3 };

TEST(PosixThreadPriorityTest, RaisingWithoutTheRightKeepsTheLevelAndIsNoFailure) {
  // root may raise priorities: the child gives that right up first.
  const passwd* nobody = getpwnam("nobody");
  const uid_t unprivileged = nobody ? nobody->pw_uid : 65534;
  const gid_t unprivilegedGroup = nobody ? nobody->pw_gid : 65534;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(unprivilegedGroup) != 0 || setuid(unprivileged) != 0))
      _exit(CannotDropRights);
    const platform::ThreadScheduling self = platform::CurrentThreadScheduling();
    const bool accepted = platform::SetThreadPriority(self, TThreadPriority::Higher);
    const int now = platform::CurrentThreadSystemPriority();
    if (now != self.Base) _exit(RaisingAllowed);
    _exit(accepted ? Kept : Failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == RaisingAllowed || WEXITSTATUS(status) == CannotDropRights)
    GTEST_SKIP() << "this user may raise priorities";
  EXPECT_EQ(WEXITSTATUS(status), Kept);
}

}  // namespace
