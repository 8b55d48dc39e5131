#pragma once

#include <string>

namespace platform {

// The kinds of a system's error that a player can understand, and often act on. Each system
// sorts its own numbers into them (ClassifySystemError); whatever it cannot sort is Unknown.
enum class SystemFault {
  Unknown,
  NoSpace,         // the disk is full
  QuotaExceeded,   // the user's share of the disk is used up
  AccessDenied,    // no rights, or the file is held
  FileBusy,        // another program, the game above all, has the file open
  ReadOnlyDisk,    // the disk takes no writes
  NotFound,        // no such file or folder
  PathTooLong,     // the path is longer than the system takes
  DiskError,       // the disk failed to read or write
  NotAProgram,     // the file is not a program this system can start
  OutOfResources,  // memory, handles or threads ran out
};

// Sorts an errno value, as std::errc and the C library of every system number them.
SystemFault ClassifyErrno(int error);
// Sorts one of the system's own error numbers: errno on POSIX, GetLastError() (or a Winsock
// error) on Windows.
SystemFault ClassifySystemError(int error);

// The launcher's words for one of the system's own error numbers: the reason of its kind, or,
// for a number of no known kind, the system's own text with the number, so that the player can
// look it up.
std::string SystemErrorText(int error);
// The same for an errno value, on every system.
std::string ErrnoText(int error);

namespace detail {
// The system's own text for its error number as it gives it, in the user's language where the
// system has one; empty when it has none.
std::string SystemOwnText(int error);
// The C library's own text for an errno value; empty when it has none.
std::string ErrnoOwnText(int error);
}  // namespace detail

}  // namespace platform
