#pragma once

// Reading a file: whole, up to a limit, or in pieces at any offset. Others may go on writing or
// removing the file meanwhile. Every failure is a platform::LauncherError with the system's reason
// (platform::ReadFailedText).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The whole content of the file at path. Throws when it cannot be read, and when it holds more
// than maxSize bytes, so that a file that is not what it should be cannot take all the memory.
std::string ReadFile(const std::string& path, std::size_t maxSize);

// The same, but nullopt where no file of that name exists (the system's "no such file"), for a
// caller to whom a missing file means something else than an unreadable one.
std::optional<std::string> ReadFileIfPresent(const std::string& path, std::size_t maxSize);

// A file read in pieces at any offset, never whole: what a reader reads is bounded by what it
// asks for.
class FileReader {
 public:
  explicit FileReader(const std::string& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // The file's size when it was opened.
  std::uint64_t Size() const { return Size_; }
  // Reads up to length bytes at offset into buffer; fewer only at the file's end.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t length) const;

 private:
  std::string Path_;
  std::intptr_t File_;
  std::uint64_t Size_ = 0;
};

}  // namespace platform
