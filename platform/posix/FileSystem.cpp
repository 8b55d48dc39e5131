#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "platform/PlatformTexts.h"
#include "platform/ReadWhole.h"
#include "platform/posix/SystemError.h"

namespace platform {

namespace {

// Attempts at finding a temporary name nobody else holds; with random names a second attempt
// is already unlikely, so running out means something else is wrong.
constexpr int TemporaryNameAttempts = 16;
constexpr std::size_t TemporarySuffixBytes = 8;
// Keeps ".<name>.<suffix>.tmp" within the usual 255-byte limit of a file name.
constexpr std::size_t MaxNameInTemporary = 200;
constexpr mode_t NewFolderMode = 0777;  // narrowed by the user's umask

[[noreturn]] void FailWrite(const std::string& path, int error) {
  throw std::runtime_error(WriteFailedText(path, posix::SystemReason(error)));
}

[[noreturn]] void FailRead(const std::string& path, int error) {
  throw std::runtime_error(ReadFailedText(path, posix::SystemReason(error)));
}

std::string RandomSuffix() {
  // sodium_init is safe to call from any thread and any number of times. Should it fail, the
  // name is still made from whatever randombytes gives: O_EXCL keeps it unique regardless.
  [[maybe_unused]] const int initialised = sodium_init();
  unsigned char bytes[TemporarySuffixBytes];
  randombytes_buf(bytes, sizeof bytes);
  char hex[TemporarySuffixBytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

// Writes all of bytes, however the system splits the work.
bool WriteAll(int fd, std::string_view bytes, int& error) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Makes a rename inside folder survive a crash. The new file is already in place when this
// runs, so a failure here is not a failed write and is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReadFile(const std::string& path, std::size_t maxSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailRead(path, errno);
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) FailRead(path, errno);
  if (S_ISDIR(st.st_mode)) FailRead(path, EISDIR);
  return ReadWhole(path, static_cast<std::uint64_t>(st.st_size), maxSize,
                   [&](char* buffer, std::size_t room) -> std::size_t {
                     for (;;) {
                       const ssize_t n = ::read(fd, buffer, room);
                       if (n >= 0) return static_cast<std::size_t>(n);
                       if (errno != EINTR) FailRead(path, errno);
                     }
                   });
}

bool CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), NewFolderMode) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool CreateFolderPath(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  // Level by level from the top, so each one made gets the mode asked for.
  for (std::size_t end = path.find(PathSeparator, 1); end != std::string::npos;
       end = path.find(PathSeparator, end + 1)) {
    const std::string level = path.substr(0, end);
    if (::mkdir(level.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  return IsFolder(path);
}

struct AtomicFileWriter::Impl {
  std::string Path;
  std::string Folder;
  std::string Temporary;
  int Fd = -1;
  std::uint64_t Written = 0;
  bool Done = false;  // committed or abandoned: the temporary file is gone either way

  [[noreturn]] void Fail(int error) {
    Abandon();
    FailWrite(Path, error);
  }

  void Abandon() {
    if (Done) return;
    Done = true;
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    ::unlink(Temporary.c_str());
  }
};

AtomicFileWriter::AtomicFileWriter(const std::string& path, unsigned mode)
    : Impl_(std::make_unique<Impl>()) {
  Impl& file = *Impl_;
  file.Path = path;
  const std::size_t slash = path.rfind(PathSeparator);
  file.Folder = slash == std::string::npos ? "."
                : slash == 0               ? std::string(1, PathSeparator)
                                           : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") FailWrite(path, EISDIR);

  // The temporary file lives beside the target, so the rename never crosses file systems; its
  // name starts with "." so that a copy left by a crash lists as hidden, and ends in ".tmp" so
  // that nobody mistakes it for the file it was meant to become.
  for (int attempt = 0; attempt < TemporaryNameAttempts && file.Fd < 0; ++attempt) {
    file.Temporary = file.Folder + PathSeparator + "." + name.substr(0, MaxNameInTemporary) + "." +
                     RandomSuffix() + ".tmp";
    file.Fd = ::open(file.Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                     static_cast<mode_t>(mode));
    if (file.Fd < 0 && errno != EEXIST) FailWrite(path, errno);
  }
  if (file.Fd < 0) FailWrite(path, EEXIST);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (Impl_) Impl_->Abandon();
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&&) noexcept = default;

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    if (Impl_) Impl_->Abandon();
    Impl_ = std::move(other.Impl_);
  }
  return *this;
}

void AtomicFileWriter::Write(std::string_view bytes) {
  Impl& file = *Impl_;
  if (file.Done) throw std::logic_error("write to a finished file: " + file.Path);
  int error = 0;
  const std::optional<std::uint64_t> diskFullAfter = CurrentWriteFaults().DiskFullAfter;
  if (diskFullAfter && file.Written + bytes.size() > *diskFullAfter) {
    // As a full disk does: what fits goes in, then the write fails.
    (void)WriteAll(file.Fd,
                   bytes.substr(0, *diskFullAfter - std::min(file.Written, *diskFullAfter)), error);
    file.Fail(ENOSPC);
  }
  if (!WriteAll(file.Fd, bytes, error)) file.Fail(error);
  file.Written += bytes.size();
}

void AtomicFileWriter::Commit() {
  Impl& file = *Impl_;
  if (file.Done) throw std::logic_error("commit of a finished file: " + file.Path);
  const WriteFaults faults = CurrentWriteFaults();
  if (faults.FlushDelay.count() > 0) std::this_thread::sleep_for(faults.FlushDelay);
  if (faults.FlushFails) file.Fail(EIO);
  if (::fsync(file.Fd) != 0) file.Fail(errno);
  // Linux closes the descriptor even when close reports EINTR, and the data is already synced.
  const int closed = ::close(file.Fd);
  file.Fd = -1;
  if (closed != 0 && errno != EINTR) file.Fail(errno);
  if (::rename(file.Temporary.c_str(), file.Path.c_str()) != 0) file.Fail(errno);
  file.Done = true;
  SyncFolder(file.Folder);
}

void AtomicFileWriter::Discard() { Impl_->Abandon(); }

const std::string& AtomicFileWriter::Path() const { return Impl_->Path; }

}  // namespace platform
