#include "platform/FileCalls.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

constexpr std::size_t RandomBytes = 8;  // 16 hexadecimal digits

}  // namespace

namespace calls {

const int DiskFullError = ENOSPC;
const int FlushFaultError = EIO;
const int NotAFileNameError = EISDIR;
const int NameTakenError = EEXIST;
const int NoSuchFileError = ENOENT;
const int LockHeldError = EWOULDBLOCK;

std::string RandomHex16() {
  // sodium_init is safe to call from any thread and any number of times. Should it fail, the
  // name is still made from whatever randombytes gives: O_EXCL keeps it unique regardless.
  [[maybe_unused]] const int initialised = sodium_init();
  unsigned char bytes[RandomBytes];
  randombytes_buf(bytes, sizeof bytes);
  char hex[RandomBytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

int CreateNew(const std::string& path, unsigned mode, Handle& file) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return errno;
  file = fd;
  return 0;
}

int WriteAll(Handle file, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(static_cast<int>(file), next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

void StartWriteback(Handle file, std::uint64_t offset, std::uint64_t length) {
  // Queues the range for writing and returns; a failure shows at the flush, which waits.
  (void)::sync_file_range(static_cast<int>(file), static_cast<off_t>(offset),
                          static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

int Flush(Handle file) { return ::fsync(static_cast<int>(file)) == 0 ? 0 : errno; }

int Close(Handle file) {
  if (file == NoHandle) return 0;
  // Linux closes the descriptor even when close reports EINTR, and the data is already synced.
  if (::close(static_cast<int>(file)) != 0 && errno != EINTR) return errno;
  return 0;
}

int Replace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& folder) {
  // A rename survives a crash only once its folder is fsynced too.
  const std::string path = folder.empty() ? "." : folder;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

int Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int OpenToRead(const std::string& path, Handle& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return error;
  }
  file = fd;
  return 0;
}

int SizeOf(Handle file, std::uint64_t& size) {
  struct stat st {};
  if (::fstat(static_cast<int>(file), &st) != 0) return errno;
  size = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int ReadAt(Handle file, std::uint64_t offset, char* buffer, std::size_t length, std::size_t& read) {
  read = 0;
  while (read < length) {
    const ssize_t n = ::pread(static_cast<int>(file), buffer + read, length - read,
                              static_cast<off_t>(offset + read));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    read += static_cast<std::size_t>(n);
  }
  return 0;
}

int OpenAndLock(const std::string& path, Handle& file) {
  // Close-on-exec: a game started while the lock is held must not carry it on.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    return error;
  }
  file = fd;
  return 0;
}

bool StillNamedBy(Handle file, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(static_cast<int>(file), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace calls

}  // namespace platform
