#pragma once

// Private to the POSIX sources of the platform layer.

#include <string.h>

#include <string>

#include "platform/PlatformTexts.h"

namespace platform::posix {

namespace detail {
// strerror_r comes in two shapes (GNU returns the text, XSI fills the buffer); both are
// thread-safe, unlike strerror, and the download worker reports errors from its own thread.
inline std::string ReasonText(char* text, const char*, int) { return text; }
inline std::string ReasonText(int result, const char* buffer, int error) {
  return result == 0 ? std::string(buffer) : SystemErrorNumberText(error);
}
}  // namespace detail

// The system's own words for an errno value, in the language of the program's locale for
// messages (LC_MESSAGES) where the C library has a translation for it.
inline std::string SystemReason(int error) {
  constexpr std::size_t ReasonBufferSize = 256;
  char buffer[ReasonBufferSize] = {};
  return detail::ReasonText(strerror_r(error, buffer, sizeof buffer), buffer, error);
}

}  // namespace platform::posix
