#pragma once

#include <string>

namespace platform {

// The system's own words for one of its error numbers (errno on POSIX, GetLastError() or a
// Winsock error on Windows), in the user's language where the system has a translation and in
// its English otherwise. POSIX follows the program's locale for messages (LC_MESSAGES, taken
// from the environment once the program has called setlocale(LC_ALL, "")); Windows asks for the
// user's display language.
std::string SystemErrorText(int error);

}  // namespace platform
