#pragma once

// Private to the platform layer: what the search for Java runtimes (JavaRuntimes.cpp) asks of
// each system; posix/ and win32/ hold just these.

#include <string>
#include <string_view>
#include <vector>

namespace platform::calls {

// The folder of a runtime's programs below its home.
extern const char* const JavaProgramsFolder;

// Whether path names the same place from every current folder.
bool IsAbsolutePath(std::string_view path);

// The homes of the runtimes that the system records at installations (JavaPlaces).
std::vector<std::string> InstalledJavaHomes(const std::string& installations);

}  // namespace platform::calls
