#include "platform/ThreadPriority.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Linux keeps a nice value per thread (setpriority with a kernel thread id acts on that
// thread alone), so the levels become nice offsets from the thread's inherited value.
// Nice values give shares of the processor rather than the strict precedence of Windows
// priorities, so the steps are wider than the Windows table's -2..+2: five nice steps make
// roughly a threefold share. Idle and time-critical take the ends of the range. The policies
// that would match them better (SCHED_IDLE, SCHED_FIFO) either need privileges or cannot be
// left again by an ordinary user.
std::optional<int> NiceOffset(ThreadPriority level) {
  switch (level) {
    case ThreadPriority::Idle:
      return 19;
    case ThreadPriority::Lowest:
      return 10;
    case ThreadPriority::Lower:
      return 5;
    case ThreadPriority::Normal:
      return 0;
    case ThreadPriority::Higher:
      return -5;
    case ThreadPriority::Highest:
      return -10;
    case ThreadPriority::TimeCritical:
      return -20;
  }
  return std::nullopt;
}

constexpr int NicestValue = 19;
constexpr int GreediestValue = -20;

int NiceOf(id_t thread) {
  // -1 is a valid nice value, so only errno tells a failure apart.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, thread);
  return errno == 0 ? nice : 0;
}

}  // namespace

ThreadScheduling CurrentThreadScheduling() {
  const auto id = static_cast<id_t>(gettid());
  return ThreadScheduling{static_cast<std::int64_t>(id), NiceOf(id)};
}

bool SetThreadPriority(const ThreadScheduling& thread, ThreadPriority level) {
  const std::optional<int> offset = NiceOffset(level);
  if (!offset) return false;
  const int nice = std::clamp(thread.Base + *offset, GreediestValue, NicestValue);
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread.Id), nice) == 0) return true;
  // Without the right to raise priorities (an ordinary user, RLIMIT_NICE) the thread keeps
  // the nice value it has; the launcher's workers run at it all the same.
  return errno == EACCES || errno == EPERM;
}

}  // namespace platform
