#include "platform/AtomicFileWriter.h"

#include <algorithm>
#include <stdexcept>

#include "platform/FileCalls.h"
#include "platform/Folders.h"
#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"

namespace platform {

namespace {

// Attempts at finding a temporary name nobody else holds; with random names a second attempt
// is already unlikely, so running out means something else is wrong.
constexpr int TemporaryNameAttempts = 16;
constexpr std::size_t TemporaryHexDigits = 16;
// Keeps ".<name>.<digits>.tmp" within the 255 bytes (or characters) of a file name.
constexpr std::size_t MaxNameInTemporary = 200;
constexpr std::string_view TemporaryEnd = ".tmp";

[[noreturn]] void FailWrite(const std::string& path, int error) {
  throw platform::LauncherError(WriteFailedText(path, SystemErrorText(error)));
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool IsTemporaryFileOf(std::string_view fileName, std::string_view targetName) {
  const std::string_view name = targetName.substr(0, MaxNameInTemporary);
  // "." name "." digits ".tmp", and nothing before, between or after.
  if (fileName.size() != 1 + name.size() + 1 + TemporaryHexDigits + TemporaryEnd.size())
    return false;
  if (fileName.front() != '.' || fileName.substr(1, name.size()) != name ||
      fileName[1 + name.size()] != '.' || !fileName.ends_with(TemporaryEnd))
    return false;
  const std::string_view digits = fileName.substr(2 + name.size(), TemporaryHexDigits);
  return std::all_of(digits.begin(), digits.end(), IsLowerHex);
}

void SyncFolderOf(const std::string& path) { calls::SyncFolder(SplitPath(path).Folder); }

struct AtomicFileWriter::Impl {
  std::string Path;
  std::string Folder;  // with its separator, or "" for the current folder
  std::string Temporary;
  calls::Handle File = calls::NoHandle;
  std::uint64_t Written = 0;
  bool Flushed = false;  // everything written so far is on the disk
  bool Done = false;     // committed or abandoned: the temporary file is gone either way

  [[noreturn]] void Fail(int error) {
    Abandon();
    FailWrite(Path, error);
  }

  void Abandon() {
    if (Done) return;
    Done = true;
    if (File != calls::NoHandle) (void)calls::Close(File);
    File = calls::NoHandle;
    (void)calls::Remove(Temporary);
  }

  void CheckOpen(const char* what) const {
    if (Done) throw std::logic_error(std::string(what) + " of a finished file: " + Path);
  }
};

AtomicFileWriter::AtomicFileWriter(const std::string& path, unsigned mode)
    : Impl_(std::make_unique<Impl>()) {
  Impl& file = *Impl_;
  file.Path = path;
  PathParts parts = SplitPath(path);
  file.Folder = std::move(parts.Folder);
  const std::string name = std::move(parts.Name);
  if (name.empty() || name == "." || name == "..") FailWrite(path, calls::NotAFileNameError);

  // The temporary file lives beside the target, so the rename never crosses file systems; its
  // name starts with "." so that a copy left by a crash lists as hidden on POSIX, and ends in
  // ".tmp" so that nobody mistakes it for the file it was meant to become. It gets no hidden
  // attribute on Windows: the rename would carry that over to the file itself.
  for (int attempt = 0; attempt < TemporaryNameAttempts && file.File == calls::NoHandle;
       ++attempt) {
    file.Temporary = file.Folder + "." + name.substr(0, MaxNameInTemporary) + "." +
                     calls::RandomHex16() + std::string(TemporaryEnd);
    const int error = calls::CreateNew(file.Temporary, mode, file.File);
    if (error != 0 && error != calls::NameTakenError) FailWrite(path, error);
  }
  if (file.File == calls::NoHandle) FailWrite(path, calls::NameTakenError);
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
  file.CheckOpen("write");
  if (const int error = calls::WriteAll(file.File, bytes)) file.Fail(error);
  // The disk starts on these bytes now, while the next piece is on its way, so that the flush
  // before the rename mostly finds the work done.
  calls::StartWriteback(file.File, file.Written, bytes.size());
  file.Written += bytes.size();
  file.Flushed = false;
}

void AtomicFileWriter::Flush() {
  Impl& file = *Impl_;
  file.CheckOpen("flush");
  if (const int error = calls::Flush(file.File)) file.Fail(error);
  file.Flushed = true;
}

void AtomicFileWriter::Commit(NameSync nameSync) {
  Impl& file = *Impl_;
  file.CheckOpen("commit");
  if (!file.Flushed) Flush();
  const int closed = calls::Close(file.File);
  file.File = calls::NoHandle;
  if (closed != 0) file.Fail(closed);
  if (const int error = calls::Replace(file.Temporary, file.Path)) file.Fail(error);
  file.Done = true;
  if (nameSync == NameSync::Now) calls::SyncFolder(file.Folder);
}

void AtomicFileWriter::Discard() { Impl_->Abandon(); }

const std::string& AtomicFileWriter::Path() const { return Impl_->Path; }

}  // namespace platform
