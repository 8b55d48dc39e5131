#pragma once

// Private to the platform layer: the few calls of each system that a file written in pieces, a
// lock file and a file read at offsets need. The mechanisms are written once over them
// (AtomicFileWriter.cpp, FileLock.cpp); posix/ and win32/ hold just these calls. Test programs
// link a fake of them in their place (tests/FaultyFileCalls.h), which makes a disk fail.
// Paths are UTF-8. Every call that can fail returns 0 or the system's error number (errno,
// GetLastError()), which platform::SystemErrorText puts in words.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::calls {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;  // a HANDLE's INVALID_HANDLE_VALUE is -1 too

// The system's own error numbers for what the shared code reports itself (a full disk and a
// failed flush: for what the test programs' fake of these calls reports in their place).
extern const int DiskFullError;      // the disk is full
extern const int FlushFaultError;    // the disk failed to take the data
extern const int NotAFileNameError;  // the path names a folder, not a file
extern const int NameTakenError;     // a new file's name is taken already
extern const int NoSuchFileError;    // nothing at that path
extern const int LockHeldError;      // another holder has the lock

// 16 random lowercase hexadecimal digits.
std::string RandomHex16();

// Creates path as a new file, for writing, that no other file can be: NameTakenError when the
// name exists. mode: POSIX permission bits, narrowed by the umask; ignored on Windows.
int CreateNew(const std::string& path, unsigned mode, Handle& file);
// Writes all of bytes at the file's end.
int WriteAll(Handle file, std::string_view bytes);
// Starts writing out the range to the disk without waiting for it, where the system offers
// that; the later flush then finds most of the work done.
void StartWriteback(Handle file, std::uint64_t offset, std::uint64_t length);
// Waits until everything written to the file is on the disk.
int Flush(Handle file);
int Close(Handle file);
// Puts the file at from in the place of to, replacing any file there; on the disk once it
// returns where the system offers that in the call itself (Windows writes through).
int Replace(const std::string& from, const std::string& to);
// fsyncs folder, so that the names given in it survive a crash (POSIX; Windows needs nothing
// more).
// folder "" is the current folder. Its failure is not reported: the names are in place.
void SyncFolder(const std::string& folder);
int Remove(const std::string& path);

// Opens path for reading, by any number of readers and writers at once.
int OpenToRead(const std::string& path, Handle& file);
int SizeOf(Handle file, std::uint64_t& size);
// Reads up to length bytes at offset; read is how many, fewer only at the file's end.
int ReadAt(Handle file, std::uint64_t offset, char* buffer, std::size_t length, std::size_t& read);

// Opens or creates path as a lock file and takes its exclusive lock without waiting:
// LockHeldError when another holder has it. The lock goes with the handle, and with the
// process.
int OpenAndLock(const std::string& path, Handle& file);
// True when path still names the very file that file is (a lock file may have been removed,
// or replaced, by the holder before).
bool StillNamedBy(Handle file, const std::string& path);

}  // namespace platform::calls
