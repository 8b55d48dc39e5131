#pragma once

// A test seam, not for the program: faults a test switches on to see how a caller copes with a
// failing disk, or with another holder of a lock file. The atomic file
// (platform/AtomicFileWriter.h) and the lock file (platform/FileLock.h) obey them; all are off
// unless a test sets them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// They apply to every AtomicFileWriter and FileLock of the process from its next call on.
struct WriteFaults {
  // The disk is full once a writer has written this many bytes (the system's own error).
  std::optional<std::uint64_t> DiskFullAfter = {};
  bool FlushFails = false;  // every flush fails (the system's I/O error)
  // The flush of the file that is to take this path fails, and no other.
  std::optional<std::string> FlushFailsFor = {};
  std::chrono::milliseconds FlushDelay{0};  // every flush takes at least this long
  // Runs once a lock file is open and locked, before the lock checks that the file still has
  // its name: what another holder does in between.
  std::function<void(const std::string& path)> AfterLockOpened = {};
};
void SetWriteFaults(const WriteFaults& faults);
WriteFaults CurrentWriteFaults();

}  // namespace platform
