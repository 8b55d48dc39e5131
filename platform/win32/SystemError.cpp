/*
 * Sorts Windows error numbers into SystemFault kinds, and fetches the wording for a number from
 * the source that owns it. GetLastError() numbers and C runtime errno values are separate
 * numberings that overlap, so each has its own text function: 2 is ERROR_FILE_NOT_FOUND in one and
 * ENOENT in the other, but 5 is ERROR_ACCESS_DENIED against EIO.
 */
#include "platform/SystemError.h"

#include <string.h>

#include "platform/win32/WideText.h"

namespace platform {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's winerror.h does not define.
constexpr DWORD DiskQuotaExceeded = 1295;

}  // namespace

SystemFault ClassifySystemError(int error) {
  switch (static_cast<DWORD>(error)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SystemFault::NoSpace;
    case DiskQuotaExceeded:
      return SystemFault::QuotaExceeded;
    case ERROR_ACCESS_DENIED:
      return SystemFault::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_BUSY:
      return SystemFault::FileBusy;
    case ERROR_WRITE_PROTECT:
      return SystemFault::ReadOnlyDisk;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    // StartProgram also raises this number itself, for a working folder that is not there, so it
    // counts as missing like the two above.
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return SystemFault::NotFound;
    case ERROR_FILENAME_EXCED_RANGE:
      return SystemFault::PathTooLong;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_NOT_READY:
    case ERROR_IO_DEVICE:
      return SystemFault::DiskError;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return SystemFault::NotAProgram;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_COMMITMENT_LIMIT:
      return SystemFault::OutOfResources;
    default:
      return SystemFault::Unknown;
  }
}

namespace detail {

std::string SystemOwnText(int error) { return win32::SystemReason(static_cast<DWORD>(error)); }

std::string ErrnoOwnText(int error) {
  // The C runtime's own words, English only; strerror_s keeps it safe on any thread.
  constexpr std::size_t ReasonBufferSize = 256;
  char buffer[ReasonBufferSize] = {};
  // An errno the runtime does not know still succeeds, with a generic text; empty comes back only
  // when strerror_s itself fails.
  if (strerror_s(buffer, sizeof buffer, error) != 0) return {};
  return buffer;
}

}  // namespace detail

}  // namespace platform
