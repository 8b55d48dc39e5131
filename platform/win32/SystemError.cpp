#include "platform/SystemError.h"

#include "platform/win32/WideText.h"

namespace platform {

std::string SystemErrorText(int error) { return win32::SystemReason(static_cast<DWORD>(error)); }

}  // namespace platform
