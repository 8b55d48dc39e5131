#include "platform/SystemError.h"

#include "platform/posix/SystemError.h"

namespace platform {

// errno is the system's own number here.
SystemFault ClassifySystemError(int error) { return ClassifyErrno(error); }

namespace detail {

std::string SystemOwnText(int error) { return posix::SystemReason(error); }
std::string ErrnoOwnText(int error) { return posix::SystemReason(error); }

}  // namespace detail

}  // namespace platform
