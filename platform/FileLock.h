#pragma once

// The lock file: work that only one process may do at a time.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// An exclusive hold on a lock file, for work that only one process may do at a time: a second
// hold, by another process or by this one, is refused while the first lasts. The system ends
// the hold with the process, so a crash never leaves it held. The lock file is removed when
// the hold ends; one that a crash left is taken over.
class FileLock {
 public:
  // Takes the lock file at path, making it where missing; nullopt when another holds it.
  // Throws platform::LauncherError with the system's reason (platform::WriteFailedText) when the
  // file cannot be made or opened.
  static std::optional<FileLock> TryTake(const std::string& path);
  ~FileLock();
  FileLock(FileLock&&) noexcept;
  FileLock& operator=(FileLock&&) noexcept;

 private:
  FileLock(const std::string& path, std::intptr_t file);
  void Release();

  std::string Path_;
  std::intptr_t File_;
};

}  // namespace platform
