#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The separator between folder names in a path on this system, and every character that
// ends a folder part of a path there (Windows takes "/" too, and "C:" before a name); and the
// separator between the folders of a search path (PATH).
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr std::string_view FolderPartEnds = "\\/:";
inline constexpr char SearchPathSeparator = ';';
#else
inline constexpr char PathSeparator = '/';
inline constexpr std::string_view FolderPartEnds = "/";
inline constexpr char SearchPathSeparator = ':';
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
// to a temporary file in the same folder, and the system starts writing them out to the disk
// as they come; Commit flushes the file to disk and renames it over path, so the old file
// stays whole until the new one is complete and on the disk. A writer destroyed without
// Commit, or whose Write, Flush or Commit failed, removes its temporary file and leaves path
// as it was. Every failure is a std::runtime_error carrying the system's reason
// (platform::WriteFailedText), a full disk among them.
// The temporary file is named ".<name>.<16 hex digits>.tmp" (IsTemporaryFileOf), so a copy
// left behind by a crash never passes for the file itself (and lists as hidden on POSIX; on
// Windows a hidden attribute would pass on to the file). Windows replaces with MoveFileEx,
// written through to the disk; a file another program holds open without sharing it stays as
// it was, and the commit fails.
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
  // Waits until the bytes written so far are on the disk; the file keeps its temporary name.
  // Several files flushed one after the other share the wait, as the disk has been writing
  // all of them since their pieces came.
  void Flush();
  // When a committed file's new name is made durable (it is in place either way).
  enum class NameSync {
    Now,    // before Commit returns
    Later,  // by the caller's SyncFolderOf, which may serve several files of one folder at once
  };
  // Flushes the file to disk, unless Flush did and nothing came since, and puts it in place
  // under its name. Once only.
  void Commit(NameSync nameSync = NameSync::Now);
  // Removes the temporary file now rather than at destruction.
  void Discard();

  const std::string& Path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> Impl_;
};

// Makes the names of the files committed with NameSync::Later in the folder of path durable.
// A failure is not reported: the files are in place, only a crash could still lose the names.
void SyncFolderOf(const std::string& path);

// True when fileName is exactly the name an AtomicFileWriter gives the temporary file of a
// file called targetName: "." targetName (its first 200 bytes) "." 16 lowercase hexadecimal
// digits ".tmp". Only a writer makes such a name, so a file of this name that no writer holds
// is what a crash left behind.
bool IsTemporaryFileOf(std::string_view fileName, std::string_view targetName);

// Removes the file at path; false when it could not be removed (or is a folder).
bool RemoveFile(const std::string& path);

// An exclusive hold on a lock file, for work that only one process may do at a time: a second
// hold, by another process or by this one, is refused while the first lasts. The system ends
// the hold with the process, so a crash never leaves it held. The lock file is removed when
// the hold ends; one that a crash left is taken over.
class FileLock {
 public:
  // Takes the lock file at path, making it where missing; nullopt when another holds it.
  // Throws std::runtime_error with the system's reason (platform::WriteFailedText) when the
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

// A file read in pieces at any offset, never whole: what a reader reads is bounded by what it
// asks for. Others may go on writing or removing the file meanwhile. Every failure is a
// std::runtime_error with the system's reason (platform::ReadFailedText).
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

// Replaces the file at path with bytes, or creates it, through one AtomicFileWriter.
inline void WriteFileAtomically(const std::string& path, std::string_view bytes,
                                unsigned mode = 0644) {
  AtomicFileWriter file(path, mode);
  file.Write(bytes);
  file.Commit();
}

// Faults a test switches on to see how a caller copes with a failing disk, or with another
// holder of a lock file; all off by default. They apply to every AtomicFileWriter and FileLock of
// the process from the next call on.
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
