#pragma once

// Faults a test switches on to see how a caller copes with a failing disk, or with another
// holder of a lock file. They sit in front of the system's own file calls (platform/FileCalls.h)
// in test programs only (tests/FaultyFileCalls.cpp, linked in place of the system's calls);
// the launcher itself makes those calls directly. All are off unless a test sets them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// They apply to every file of the process from its next call on.
struct WriteFaults {
  // The disk is full once a new file (platform::AtomicFileWriter's) has had this many bytes
  // written (the system's own error).
  std::optional<std::uint64_t> DiskFullAfter = {};
  bool FlushFails = false;  // every flush fails (the system's I/O error)
  // The flush of the atomic file that is to take this path fails, and no other.
  std::optional<std::string> FlushFailsFor = {};
  std::chrono::milliseconds FlushDelay{0};  // every flush takes at least this long
  // Runs at the start of each flush of a new file, with the file's temporary path: a test holds
  // one file's flush there until the rest of the run has got where it wants.
  std::function<void(const std::string& path)> BeforeFlush = {};
  // Runs once a lock file is open and locked, before the lock checks that the file still has
  // its name: what another holder does in between.
  std::function<void(const std::string& path)> AfterLockOpened = {};
};
void SetWriteFaults(const WriteFaults& faults);

// True when temporary is the temporary file of an atomic file that is to take target's place.
bool IsTemporaryFor(const std::string& temporary, const std::string& target);

// Switches the faults on for the scope of a test, and off again.
class WriteFaultGuard {
 public:
  explicit WriteFaultGuard(const WriteFaults& faults) { SetWriteFaults(faults); }
  ~WriteFaultGuard() { SetWriteFaults({}); }
  WriteFaultGuard(const WriteFaultGuard&) = delete;
  WriteFaultGuard& operator=(const WriteFaultGuard&) = delete;
};

}  // namespace testsupport
