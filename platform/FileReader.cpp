#include "platform/FileReader.h"

#include <algorithm>
#include <stdexcept>

#include "platform/FileCalls.h"
#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"

namespace platform {

namespace {

// The first room a whole read takes when the file's size says nothing (it is 0, or it grew).
constexpr std::size_t SmallestRoom = 4096;

[[noreturn]] void FailRead(const std::string& path, int error) {
  throw platform::LauncherError(ReadFailedText(path, SystemErrorText(error)));
}

// Closes an open file when the scope ends, whatever way it ends.
struct Closer {
  calls::Handle File;
  ~Closer() { (void)calls::Close(File); }
};

// Reads the open file until its end, taking over the handle.
std::string ReadWhole(const std::string& path, calls::Handle file, std::size_t maxSize) {
  const Closer closer{file};
  std::uint64_t sizeHint = 0;
  if (const int error = calls::SizeOf(file, sizeHint)) FailRead(path, error);
  // One byte beyond the size (and beyond the limit): the read that finds it empty shows the end
  // without a second buffer, and a file that grew past the limit after its size was taken is
  // caught all the same.
  const std::size_t room = maxSize == SIZE_MAX ? maxSize : maxSize + 1;
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(sizeHint + 1, room)), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() == room) break;
      bytes.resize(std::min(room, std::max<std::size_t>(2 * bytes.size(), SmallestRoom)));
    }
    const std::size_t asked = bytes.size() - filled;
    std::size_t read = 0;
    if (const int error = calls::ReadAt(file, filled, bytes.data() + filled, asked, read))
      FailRead(path, error);
    filled += read;
    if (read < asked) break;  // the end
  }
  if (filled > maxSize)
    throw platform::LauncherError(ReadFailedText(path, LargerThanAllowedReason(maxSize)));
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::string ReadFile(const std::string& path, std::size_t maxSize) {
  calls::Handle file = calls::NoHandle;
  if (const int error = calls::OpenToRead(path, file)) FailRead(path, error);
  return ReadWhole(path, file, maxSize);
}

std::optional<std::string> ReadFileIfPresent(const std::string& path, std::size_t maxSize) {
  calls::Handle file = calls::NoHandle;
  if (const int error = calls::OpenToRead(path, file)) {
    if (error == calls::NoSuchFileError) return std::nullopt;
    FailRead(path, error);
  }
  return ReadWhole(path, file, maxSize);
}

FileReader::FileReader(const std::string& path) : Path_(path), File_(calls::NoHandle) {
  if (const int error = calls::OpenToRead(path, File_)) FailRead(path, error);
  if (const int error = calls::SizeOf(File_, Size_)) {
    (void)calls::Close(File_);
    FailRead(path, error);
  }
}

FileReader::~FileReader() { (void)calls::Close(File_); }

std::size_t FileReader::ReadAt(std::uint64_t offset, char* buffer, std::size_t length) const {
  std::size_t read = 0;
  if (const int error = calls::ReadAt(File_, offset, buffer, length, read)) FailRead(Path_, error);
  return read;
}

}  // namespace platform
