#pragma once

// Finding a program before it is started, for the POSIX sources of the platform layer: in the
// folders of PATH, or checked where it was named.

#include <string>

namespace platform::posix {

// Checks, without starting it, that program is a file the system could run, and returns its
// path made absolute (relative to the launcher's current folder). For a program that another
// program (a terminal) starts on the launcher's behalf, where a failure would not come back.
// Throws StartError as StartDetached would.
std::string ResolveProgram(const std::string& program);

// The full path of the program that the command name would run from the folders of PATH;
// empty when there is none. A name with a "/" is a path and is only checked.
std::string FindProgram(const std::string& name);

}  // namespace platform::posix
