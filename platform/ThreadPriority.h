#pragma once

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

// Puts thread at level. True when the level is in force, and also when the system only would
// not let this user raise a priority (on Linux an ordinary user may lower a thread's nice
// value but not raise it again): the thread then keeps the level it had, which is as close as
// the user may come, and a worker must not fail for it. False when the system refused for any
// other reason (no such thread, a level outside the seven). The caller must make sure the
// thread has not ended yet, since its id may then belong to another thread.
// Windows: the table's thread priorities, counted from the process's priority class; Base is
// not used there.
bool SetThreadPriority(const ThreadScheduling& thread, ThreadPriority level);

}  // namespace platform
