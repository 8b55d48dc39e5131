/*
 * Keeps one process-wide set of faults under a mutex; readers get a copy that later changes leave
 * alone.
 */
#include <mutex>

#include "platform/WriteFaults.h"

namespace platform {

namespace {

std::mutex FaultsLock;
WriteFaults Faults;

}  // namespace

void SetWriteFaults(const WriteFaults& faults) {
  const std::lock_guard lock(FaultsLock);
  Faults = faults;
}

WriteFaults CurrentWriteFaults() {
  const std::lock_guard lock(FaultsLock);
  return Faults;
}

}  // namespace platform
