// The levels of worker threads on POSIX systems: each a nice value of the worker's own thread,
// counted from the one it inherited, in force before the body begins, or at once when set while
// it runs. The test reads the nice value from the system's own record of the thread (/proc), and
// the workers inherit a nice value the test chose.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "platform/ThreadPriority.h"
#include "tests/WorkerTestSupport.h"
#include "thread/TThread.h"

namespace {

using namespace workertest;

// The nice value the system records for the calling thread: field 19 of its stat line, counted
// after the program's name, which is in brackets and may hold blanks.
int NiceOfThisThread() {
  std::ifstream stat("/proc/thread-self/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  for (int number = 3; number <= 19; ++number) fields >> field;
  return std::stoi(field);
}

// Puts the calling thread at nice value; the error's text, or "" when it is in force.
std::string SetNiceOfThisThread(int nice) {
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0) return {};
  return std::strerror(errno);
}

// Whether a thread at nice value base may raise itself to nice value target: tried on a thread
// of its own, which then ends. Where RLIMIT_NICE allows some raising but not all, the answer
// differs from target to target.
bool MayRaise(int base, int target) {
  bool allowed = false;
  std::thread([&] {
    allowed = SetNiceOfThisThread(base).empty() && SetNiceOfThisThread(target).empty();
  }).join();
  return allowed;
}

// The nice values the thread that makes the workers runs at, one of which they inherit: the
// first the tests may come down to (a thread may always go further from the front). Under
// `nice`, the program starts at 10.
constexpr int BaseNices[] = {4, 10};

// Each level, with the nice value a worker made from a thread at each of BaseNices runs at
// (capped at 19, the nicest there is).
struct PriorityRow {
  TThreadPriority Level;
  int Nice[std::size(BaseNices)];
  const char* Name;
};

enum class When { AtCreation, WhileTheBodyRuns };

class PriorityTest : public HandOffTest,
                     public ::testing::WithParamInterface<std::tuple<PriorityRow, When>> {};

TEST_P(PriorityTest, LevelIsInForceInTheBody) {
  const auto [row, when] = GetParam();
  const int current = NiceOfThisThread();
  std::size_t column = 0;
  while (column < std::size(BaseNices) && BaseNices[column] < current) ++column;
  if (column == std::size(BaseNices))
    GTEST_SKIP() << "the tests run at nice value " << current << ", above every base of the table";
  const int base = BaseNices[column];
  const int nice = row.Nice[column];
  // A user without the right to raise a thread above the level it inherited, as far as this
  // row asks: the worker then keeps that level, which must not fail it. Where raising is
  // allowed, a raised level must show.
  const bool kept = nice < base && !MayRaise(base, nice);
  std::atomic<bool> levelSet{when == When::AtCreation};
  int seen = 0;
  const auto body = [&](BodyWorker&) {
    while (!levelSet) std::this_thread::sleep_for(100us);
    seen = NiceOfThisThread();
  };
  BodyWorker* worker = nullptr;
  std::string baseRefused;
  std::thread([&] {
    baseRefused = SetNiceOfThisThread(base);
    if (!baseRefused.empty()) return;
    worker = when == When::AtCreation ? TThread::Create<BodyWorker>(false, row.Level, body)
                                      : TThread::Create<BodyWorker>(false, body);
  }).join();
  ASSERT_EQ(baseRefused, "") << "a thread at nice value " << current << " going to " << base;
  if (when == When::WhileTheBodyRuns) worker->SetPriority(row.Level);
  levelSet = true;
  worker->WaitFor();
  EXPECT_EQ(worker->FatalException(), nullptr);
  delete worker;
  EXPECT_EQ(seen, kept ? base : nice);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PriorityTest,
    ::testing::Combine(
        ::testing::Values(PriorityRow{TThreadPriority::Idle, {19, 19}, "Idle"},
                          PriorityRow{TThreadPriority::Lowest, {14, 19}, "Lowest"},
                          PriorityRow{TThreadPriority::Lower, {9, 15}, "Lower"},
                          PriorityRow{TThreadPriority::Normal, {4, 10}, "Normal"},
                          PriorityRow{TThreadPriority::Higher, {-1, 5}, "Higher"},
                          PriorityRow{TThreadPriority::Highest, {-6, 0}, "Highest"},
                          PriorityRow{TThreadPriority::TimeCritical, {-16, -10}, "TimeCritical"}),
        ::testing::Values(When::AtCreation, When::WhileTheBodyRuns)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) == When::AtCreation ? "AtCreation" : "WhileTheBodyRuns");
    });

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
    const int base = NiceOfThisThread();
    const bool accepted =
        platform::SetThreadPriority(platform::CurrentThreadScheduling(), TThreadPriority::Higher);
    if (NiceOfThisThread() != base) _exit(RaisingAllowed);
    _exit(accepted ? Kept : Failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == CannotDropRights)
    GTEST_SKIP() << "root could not give up its rights to become user " << unprivileged;
  if (WEXITSTATUS(status) == RaisingAllowed) GTEST_SKIP() << "this user may raise priorities";
  EXPECT_EQ(WEXITSTATUS(status), Kept);
}

}  // namespace
