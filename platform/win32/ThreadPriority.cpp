/*
 * Reads the calling thread's id and priority, and sets the priority of a thread by that id, so the
 * thread being changed need not be the one asking.
 */
#include "platform/ThreadPriority.h"

#include <windows.h>

#include <optional>

namespace platform {

namespace {

std::optional<int> WindowsPriority(ThreadPriority level) {
  switch (level) {
    case ThreadPriority::Idle:
      return THREAD_PRIORITY_IDLE;
    case ThreadPriority::Lowest:
      return THREAD_PRIORITY_LOWEST;
    case ThreadPriority::Lower:
      return THREAD_PRIORITY_BELOW_NORMAL;
    case ThreadPriority::Normal:
      return THREAD_PRIORITY_NORMAL;
    case ThreadPriority::Higher:
      return THREAD_PRIORITY_ABOVE_NORMAL;
    case ThreadPriority::Highest:
      return THREAD_PRIORITY_HIGHEST;
    case ThreadPriority::TimeCritical:
      return THREAD_PRIORITY_TIME_CRITICAL;
  }
  return std::nullopt;
}

}  // namespace

ThreadScheduling CurrentThreadScheduling() {
  // GetCurrentThread() gives a pseudo-handle that means whichever thread uses it, so the id is
  // what is kept for other threads.
  return ThreadScheduling{static_cast<std::int64_t>(GetCurrentThreadId()),
                          GetThreadPriority(GetCurrentThread())};
}

bool SetThreadPriority(const ThreadScheduling& thread, ThreadPriority level) {
  const std::optional<int> priority = WindowsPriority(level);
  if (!priority) return false;
  const HANDLE handle = OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(thread.Id));
  if (!handle) return false;
  // The leading :: reaches the Windows call; without it the name would find this function, which
  // takes no handle.
  const bool set = ::SetThreadPriority(handle, *priority) != 0;
  CloseHandle(handle);
  return set;
}

}  // namespace platform
