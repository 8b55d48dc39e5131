#include "platform/JavaRuntimes.h"

#include <algorithm>
#include <filesystem>

#include "platform/Process.h"

namespace platform {

const char* const JavaProgramsFolder = "bin";

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::vector<std::string> InstalledJavaHomes(const std::string& installations) {
  // Debian's packages install each runtime in a folder of /usr/lib/jvm, with links of other
  // names (default-java, java-1.17.0-openjdk-amd64) beside them; a link counts as what it
  // names.
  std::vector<std::string> homes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(installations, error))
    if (entry.is_directory(error)) homes.push_back(entry.path().string());
  std::sort(homes.begin(), homes.end());
  return homes;
}

JavaPlaces SystemJavaPlaces() {
  return {EnvironmentValue("JAVA_HOME"), EnvironmentValue("PATH"), {"/usr/lib/jvm"}};
}

}  // namespace platform
