#include "platform/Pauses.h"

#include <errno.h>
#include <time.h>

namespace platform {

// Linux sleeps to within its timer slack (50 us by default) whatever is asked.
FinePauses::FinePauses() = default;
FinePauses::~FinePauses() = default;

void SleepFor(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) {
    return;
  }
  // An absolute deadline makes a sleep interrupted by a signal resume for the rest only.
  // The kernel may wake the thread up to its timer slack late (50 us by default), so a 1 ms
  // pause lasts about 1.05 to 1.1 ms; the animations count ticks, not time, so that only
  // stretches them a little.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  constexpr long NanosecondsPerSecond = 1'000'000'000;
  deadline.tv_sec += static_cast<time_t>(seconds.count());
  deadline.tv_nsec += static_cast<long>((duration - seconds).count());
  if (deadline.tv_nsec >= NanosecondsPerSecond) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= NanosecondsPerSecond;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace platform
