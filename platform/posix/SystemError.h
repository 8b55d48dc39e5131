#pragma once

// Private to the POSIX sources of the platform layer.

#include <string.h>

#include <string>

namespace platform::posix {

namespace detail {
// strerror_r comes in two shapes (GNU returns the text, XSI fills the buffer); both are
// thread-safe, unlike strerror, and the download worker reports errors from its own thread.
inline std::string ReasonText(char* text, const char*) { return text; }
inline std::string ReasonText(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}
}  // namespace detail

// The C library's own words for an errno value, in the language of the program's locale for
// messages (LC_MESSAGES) where it has a translation; empty where it has no words.
inline std::string SystemReason(int error) {
  constexpr std::size_t ReasonBufferSize = 256;
  char buffer[ReasonBufferSize] = {};
  return detail::ReasonText(strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace platform::posix
