#include "platform/SystemError.h"

#include "platform/posix/SystemError.h"

namespace platform {

std::string SystemErrorText(int error) { return posix::SystemReason(error); }

}  // namespace platform
