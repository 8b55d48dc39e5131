#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// Scheduling levels of a worker thread, lowest to highest. They follow the seven thread
// priorities of Windows; each system maps them as closely as it can (see SetThreadPriority).
enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

// What the system needs to change one thread's priority later, from any thread. Taken by the
// thread itself (CurrentThreadScheduling) when it starts; valid until that thread ends.
struct ThreadScheduling {
  // The system's id of the thread (on Linux the kernel thread id, on Windows the thread id).
  std::int64_t Id = 0;
  // The thread's own priority when the handle was taken, inherited from its creator; the
  // levels are counted from it, as Windows counts them from the process's priority class.
  int Base = 0;
};

// The calling thread's handle.
ThreadScheduling CurrentThreadScheduling();

// Puts thread at level, best effort: false when the system refused (an ordinary user may
// lower a thread's priority but not raise it). The caller must make sure the thread has not
// ended yet, since its id may then belong to another thread.
bool SetThreadPriority(const ThreadScheduling& thread, ThreadPriority level);

// The calling thread's priority in the system's own terms (on POSIX its nice value, where a
// smaller number runs sooner).
int CurrentThreadSystemPriority();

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
// monotonic clock (a change of the wall clock neither shortens nor stretches it).
void SleepFor(std::chrono::nanoseconds duration);

}  // namespace platform
