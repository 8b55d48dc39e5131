/*
 * Turns error numbers into words in two steps: the number is sorted into a SystemFault, then the
 * fault picks the text. Errno values are sorted here, the system's own numbers by
 * ClassifySystemError. The number itself reaches the text only when the fault is Unknown.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

#include "platform/PlatformTexts.h"

namespace platform {

namespace {

// ownText is used only for Unknown; both callers pass an empty string otherwise, which spares them
// looking up the system's text.
std::string FaultText(SystemFault fault, long error, const std::string& ownText) {
  if (fault == SystemFault::Unknown) return UnknownSystemErrorText(error, ownText);
  return SystemFaultReason(fault);
}

}  // namespace

SystemFault ClassifyErrno(int error) {
  switch (error) {
    case ENOSPC:
      return SystemFault::NoSpace;
#ifdef EDQUOT
    case EDQUOT:
      return SystemFault::QuotaExceeded;
#endif
    case EACCES:
    case EPERM:
      return SystemFault::AccessDenied;
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    case EBUSY:
      return SystemFault::FileBusy;
    case EROFS:
      return SystemFault::ReadOnlyDisk;
    case ENOENT:
    case ENOTDIR:
      return SystemFault::NotFound;
    case ENAMETOOLONG:
      return SystemFault::PathTooLong;
    case EIO:
      return SystemFault::DiskError;
    case ENOEXEC:
      return SystemFault::NotAProgram;
    case ENOMEM:
    // Starting a thread or process gives EAGAIN when a limit is reached, so it counts as a
    // shortage.
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return SystemFault::OutOfResources;
    default:
      return SystemFault::Unknown;
  }
}

std::string SystemErrorText(int error) {
  const SystemFault fault = ClassifySystemError(error);
  return FaultText(fault, error,
                   fault == SystemFault::Unknown ? detail::SystemOwnText(error) : std::string());
}

std::string ErrnoText(int error) {
  const SystemFault fault = ClassifyErrno(error);
  return FaultText(fault, error,
                   fault == SystemFault::Unknown ? detail::ErrnoOwnText(error) : std::string());
}

}  // namespace platform
