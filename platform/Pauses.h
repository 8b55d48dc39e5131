#pragma once

// Pauses of a thread, to the millisecond.

#include <chrono>

namespace platform {

// While one lives, SleepFor keeps to the millisecond: Windows otherwise rounds a 1 ms sleep up
// to its scheduler tick (up to 15.6 ms), which would stretch the window's animations fifteen
// times. The request costs power, so it is made only while an animation runs. Other systems
// sleep that finely anyway.
class FinePauses {
 public:
  FinePauses();
  ~FinePauses();
  FinePauses(const FinePauses&) = delete;
  FinePauses& operator=(const FinePauses&) = delete;
};

// Puts the calling thread to sleep for at least duration, resuming after signals, against a
// monotonic clock (a change of the wall clock neither shortens nor stretches it). Windows
// sleeps in whole milliseconds, rounded up.
void SleepFor(std::chrono::nanoseconds duration);

}  // namespace platform
