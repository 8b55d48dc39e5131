// The system's own file calls once more, named platform::systemcalls, for the test programs'
// fake of platform::calls (tests/FaultyFileCalls.cpp) to put its faults in front of. The
// system's headers come first, so that the new name reaches only the platform's own code.
#ifdef _WIN32
#include <windows.h>
// After windows.h, which it builds on.
#include <bcrypt.h>
#else
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#define calls systemcalls
#ifdef _WIN32
#include "platform/win32/FileCalls.cpp"
#else
#include "platform/posix/FileCalls.cpp"
#endif
