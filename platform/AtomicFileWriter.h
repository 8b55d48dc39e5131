#pragma once

// The atomic file: every write that replaces a file goes through it, so the old file stays whole
// until the new one is complete and on the disk.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A file written in pieces that takes the place of path only once it is whole. The pieces go
// to a temporary file in the same folder, and the system starts writing them out to the disk
// as they come; Commit flushes the file to disk and renames it over path, so the old file
// stays whole until the new one is complete and on the disk. A writer destroyed without
// Commit, or whose Write, Flush or Commit failed, removes its temporary file and leaves path
// as it was. Every failure is a platform::LauncherError carrying the system's reason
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
  // When the folder of a committed file is fsynced, so that its new name survives a crash (it
  // is in place either way).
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

// fsyncs the folder of path, so that the names of the files committed there with
// NameSync::Later survive a crash. A failure is not reported: the files are in place, only a
// crash could still lose the names.
void SyncFolderOf(const std::string& path);

// True when fileName is exactly the name an AtomicFileWriter gives the temporary file of a
// file called targetName: "." targetName (its first 200 bytes) "." 16 lowercase hexadecimal
// digits ".tmp". Only a writer makes such a name, so a file of this name that no writer holds
// is what a crash left behind.
bool IsTemporaryFileOf(std::string_view fileName, std::string_view targetName);

// Replaces the file at path with bytes, or creates it, through one AtomicFileWriter.
inline void WriteFileAtomically(const std::string& path, std::string_view bytes,
                                unsigned mode = 0644) {
  AtomicFileWriter file(path, mode);
  file.Write(bytes);
  file.Commit();
}

}  // namespace platform
