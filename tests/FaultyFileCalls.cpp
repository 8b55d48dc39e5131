// platform::calls for the test programs: the system's own calls (tests/SystemFileCalls.cpp),
// with the faults of tests/FaultyFileCalls.h in front of them. Every call of platform/FileCalls.h
// is defined here, so the linker takes none of the platform library's own.

#include "tests/FaultyFileCalls.h"

#include <map>
#include <mutex>
#include <thread>

#include "platform/AtomicFileWriter.h"
#include "platform/FileCalls.h"
#include "platform/Folders.h"

// The system's own calls, as tests/SystemFileCalls.cpp names them.
namespace platform::systemcalls {

using calls::Handle;
// A const at namespace scope is private to its source file unless declared extern, so these need
// the word to refer to the definitions elsewhere.
extern const int DiskFullError;
extern const int FlushFaultError;
extern const int NotAFileNameError;
extern const int NameTakenError;
extern const int NoSuchFileError;
extern const int LockHeldError;
std::string RandomHex16();
int CreateNew(const std::string& path, unsigned mode, Handle& file);
int WriteAll(Handle file, std::string_view bytes);
void StartWriteback(Handle file, std::uint64_t offset, std::uint64_t length);
int Flush(Handle file);
int Close(Handle file);
int Replace(const std::string& from, const std::string& to);
void SyncFolder(const std::string& folder);
int Remove(const std::string& path);
int OpenToRead(const std::string& path, Handle& file);
int SizeOf(Handle file, std::uint64_t& size);
int ReadAt(Handle file, std::uint64_t offset, char* buffer, std::size_t length, std::size_t& read);
int OpenAndLock(const std::string& path, Handle& file);
bool StillNamedBy(Handle file, const std::string& path);

}  // namespace platform::systemcalls

namespace testsupport {

namespace {

// A file made by CreateNew: an atomic file's temporary one.
struct NewFile {
  std::string Path;
  // Counts the bytes asked for, including those of a write that failed.
  std::uint64_t Written = 0;
};

// Guards both Faults and NewFiles. It is not recursive, so CurrentFaults() must not be called
// while it is held.
std::mutex FaultsLock;
WriteFaults Faults;
// Holds an entry from a successful CreateNew until Close. Handles from OpenToRead and OpenAndLock
// never get one, which exempts them from DiskFullAfter, BeforeFlush and FlushFailsFor.
std::map<platform::calls::Handle, NewFile> NewFiles;

// Returns a copy, so that the hooks in it run with the lock released and may themselves make file
// calls or change the faults.
WriteFaults CurrentFaults() {
  const std::lock_guard lock(FaultsLock);
  return Faults;
}

}  // namespace

bool IsTemporaryFor(const std::string& temporary, const std::string& target) {
  const platform::PathParts file = platform::SplitPath(temporary);
  const platform::PathParts wanted = platform::SplitPath(target);
  return file.Folder == wanted.Folder && platform::IsTemporaryFileOf(file.Name, wanted.Name);
}

// Replaces the whole set: a fault left out of the new one is off again. A call already under way
// keeps the copy it took.
void SetWriteFaults(const WriteFaults& faults) {
  const std::lock_guard lock(FaultsLock);
  Faults = faults;
}

}  // namespace testsupport

namespace platform::calls {

using testsupport::CurrentFaults;
using testsupport::FaultsLock;
using testsupport::NewFiles;

const int DiskFullError = systemcalls::DiskFullError;
const int FlushFaultError = systemcalls::FlushFaultError;
const int NotAFileNameError = systemcalls::NotAFileNameError;
const int NameTakenError = systemcalls::NameTakenError;
const int NoSuchFileError = systemcalls::NoSuchFileError;
const int LockHeldError = systemcalls::LockHeldError;

std::string RandomHex16() { return systemcalls::RandomHex16(); }

int CreateNew(const std::string& path, unsigned mode, Handle& file) {
  const int error = systemcalls::CreateNew(path, mode, file);
  if (error == 0) {
    const std::lock_guard lock(FaultsLock);
    // Assigns rather than inserts, so a handle value the system gives out again starts from zero
    // bytes.
    NewFiles[file] = {path, 0};
  }
  return error;
}

int WriteAll(Handle file, std::string_view bytes) {
  const std::optional<std::uint64_t> diskFullAfter = CurrentFaults().DiskFullAfter;
  std::uint64_t written = 0;
  {
    const std::lock_guard lock(FaultsLock);
    const auto known = NewFiles.find(file);
    if (known == NewFiles.end()) return systemcalls::WriteAll(file, bytes);
    written = known->second.Written;
    // Raised by the full size before anything is written, so once a write has gone past the limit,
    // every later one to this file fails too.
    known->second.Written += bytes.size();
  }
  // With a limit of 10 and 8 bytes written, 5 more put 2 in the file and fail; the count is then
  // 13, and the min keeps the next subtraction at 0 instead of wrapping round. A write that ends
  // exactly on the limit succeeds.
  if (diskFullAfter && written + bytes.size() > *diskFullAfter) {
    // As a full disk does: what fits goes in, then the write fails.
    (void)systemcalls::WriteAll(
        file, bytes.substr(0, *diskFullAfter - std::min(written, *diskFullAfter)));
    return DiskFullError;
  }
  return systemcalls::WriteAll(file, bytes);
}

void StartWriteback(Handle file, std::uint64_t offset, std::uint64_t length) {
  systemcalls::StartWriteback(file, offset, length);
}

int Flush(Handle file) {
  // One copy serves the whole call, so faults that BeforeFlush changes take effect from the next
  // call.
  const testsupport::WriteFaults faults = CurrentFaults();
  if (faults.FlushDelay.count() > 0) std::this_thread::sleep_for(faults.FlushDelay);
  // Returns ahead of BeforeFlush, which therefore does not run while FlushFails is set.
  if (faults.FlushFails) return FlushFaultError;
  std::string path;
  {
    const std::lock_guard lock(FaultsLock);
    // The path is copied out because the hook below runs unlocked, when another thread may change
    // the map.
    if (const auto known = NewFiles.find(file); known != NewFiles.end()) path = known->second.Path;
  }
  if (faults.BeforeFlush && !path.empty()) faults.BeforeFlush(path);
  // FlushFailsFor names the final path, while the file still has its temporary one, hence the
  // match through IsTemporaryFor.
  if (faults.FlushFailsFor && !path.empty() &&
      testsupport::IsTemporaryFor(path, *faults.FlushFailsFor))
    return FlushFaultError;
  return systemcalls::Flush(file);
}

int Close(Handle file) {
  {
    const std::lock_guard lock(FaultsLock);
    // Forgotten before the system closes it: afterwards another thread's CreateNew could get the
    // same handle, and its new entry would be erased.
    NewFiles.erase(file);
  }
  return systemcalls::Close(file);
}

int Replace(const std::string& from, const std::string& to) {
  return systemcalls::Replace(from, to);
}

void SyncFolder(const std::string& folder) { systemcalls::SyncFolder(folder); }

int Remove(const std::string& path) { return systemcalls::Remove(path); }

int OpenToRead(const std::string& path, Handle& file) {
  return systemcalls::OpenToRead(path, file);
}

int SizeOf(Handle file, std::uint64_t& size) { return systemcalls::SizeOf(file, size); }

int ReadAt(Handle file, std::uint64_t offset, char* buffer, std::size_t length, std::size_t& read) {
  return systemcalls::ReadAt(file, offset, buffer, length, read);
}

int OpenAndLock(const std::string& path, Handle& file) {
  const int error = systemcalls::OpenAndLock(path, file);
  // The hook runs before the caller gets its result, so whatever it does to the file is done by
  // the time the caller can ask StillNamedBy. A failed open or lock skips it.
  if (error == 0)
    if (const testsupport::WriteFaults faults = CurrentFaults(); faults.AfterLockOpened)
      faults.AfterLockOpened(path);
  return error;
}

bool StillNamedBy(Handle file, const std::string& path) {
  return systemcalls::StillNamedBy(file, path);
}

}  // namespace platform::calls
