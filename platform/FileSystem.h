#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The separator between folder names in a path on this system, and every character that
// ends a folder part of a path there (Windows takes "/" too, and "C:" before a name).
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr std::string_view FolderPartEnds = "\\/:";
#else
inline constexpr char PathSeparator = '/';
inline constexpr std::string_view FolderPartEnds = "/";
#endif

// True when the path exists and is a folder (a link to a folder counts as a folder).
bool IsFolder(const std::string& path);

// True when the path exists and is not a folder.
bool IsFile(const std::string& path);

// Creates one folder, the last level of the path only. False when it could not be made
// (it exists already, or its parent is missing); callers that do not care ignore the answer.
bool CreateFolder(const std::string& path);

// Removes the folder at path when it is empty; false when it is not, or cannot be removed.
bool RemoveEmptyFolder(const std::string& path);

// Creates the folder at path together with every missing folder above it; mode is the
// permission of the folders made here (POSIX bits, narrowed by the umask; ignored where none
// exist), folders that exist already keep theirs. True when path is a folder afterwards.
bool CreateFolderPath(const std::string& path, unsigned mode = 0777);

// The whole content of the file at path. Throws std::runtime_error with the system's reason
// (platform::ReadFailedText) when it cannot be read, and when it holds more than maxSize
// bytes, so that a file that is not what it should be cannot take all the memory.
std::string ReadFile(const std::string& path, std::size_t maxSize);

// A file written in pieces that takes the place of path only once it is whole. The pieces go
// to a temporary file in the same folder; Commit flushes it to disk and renames it over path,
// so the old file stays whole until the new one is complete. A writer destroyed without
// Commit, or whose Write or Commit failed, removes its temporary file and leaves path as it
// was. Every failure is a std::runtime_error carrying the system's reason
// (platform::WriteFailedText), a full disk among them.
// The temporary file is named ".<name>.<random>.tmp", so a copy left behind by a crash never
// passes for the file itself (and lists as hidden on POSIX; on Windows a hidden attribute would
// pass on to the file). Windows replaces with MoveFileEx, written through to the disk; a file
// another program holds open without sharing it stays as it was, and the commit fails.
// mode is the permission of the new file (POSIX bits, narrowed by the umask; ignored where
// none exist); it applies to a replaced file too, since the old one is not reused.
// A writer may be handed to another thread between calls, never used by two at once.
class AtomicFileWriter {
 public:
  // Creates the temporary file; the folder must exist.
  explicit AtomicFileWriter(const std::string& path, unsigned mode = 0644);
  ~AtomicFileWriter();
  AtomicFileWriter(AtomicFileWriter&&) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&&) noexcept;

  // Appends bytes, all of them or, failing that, none that count: the file is then abandoned.
  void Write(std::string_view bytes);
  // Flushes the file to disk and puts it in place under its name. Once only.
  void Commit();
  // Removes the temporary file now rather than at destruction.
  void Discard();

  const std::string& Path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> Impl_;
};

// Replaces the file at path with bytes, or creates it, through one AtomicFileWriter.
inline void WriteFileAtomically(const std::string& path, std::string_view bytes,
                                unsigned mode = 0644) {
  AtomicFileWriter file(path, mode);
  file.Write(bytes);
  file.Commit();
}

// Faults a test switches on to see how a caller copes with a failing disk; all off by default.
// They apply to every AtomicFileWriter of the process from the next call on.
struct WriteFaults {
  // The disk is full once a writer has written this many bytes (the system's own error).
  std::optional<std::uint64_t> DiskFullAfter = {};
  bool FlushFails = false;                  // Commit's flush fails (the system's I/O error)
  std::chrono::milliseconds FlushDelay{0};  // Commit's flush takes at least this long
};
void SetWriteFaults(const WriteFaults& faults);
WriteFaults CurrentWriteFaults();

}  // namespace platform
