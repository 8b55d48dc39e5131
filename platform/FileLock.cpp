#include "platform/FileLock.h"

#include <stdexcept>
#include <utility>

#include "platform/FileCalls.h"
#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"

namespace platform {

namespace {

// A holder removes the lock file as it lets go; whoever opened it just before may then hold a
// lock on a file that no longer has the name, and tries again with a new one. Each retry means
// another holder came and went in between, so a few are plenty.
constexpr int TakeAttempts = 8;

}  // namespace

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
  int error = 0;
  for (int attempt = 0; attempt < TakeAttempts; ++attempt) {
    calls::Handle file = calls::NoHandle;
    error = calls::OpenAndLock(path, file);
    if (error == calls::LockHeldError) return std::nullopt;
    if (error != 0) break;
    if (calls::StillNamedBy(file, path)) return FileLock(path, file);
    (void)calls::Close(file);
    error = calls::LockHeldError;
  }
  if (error == calls::LockHeldError) return std::nullopt;
  throw platform::LauncherError(WriteFailedText(path, SystemErrorText(error)));
}

FileLock::FileLock(const std::string& path, std::intptr_t file) : Path_(path), File_(file) {}

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : Path_(std::move(other.Path_)), File_(std::exchange(other.File_, calls::NoHandle)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    Path_ = std::move(other.Path_);
    File_ = std::exchange(other.File_, calls::NoHandle);
  }
  return *this;
}

void FileLock::Release() {
  if (File_ == calls::NoHandle) return;
  // The name goes first, while the lock is still held: nobody can take a lock file that is
  // about to lose its name and then believe they hold the one in place.
  (void)calls::Remove(Path_);
  (void)calls::Close(File_);
  File_ = calls::NoHandle;
}

}  // namespace platform
