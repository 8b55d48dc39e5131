#include "platform/posix/ProgramSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Folders.h"
#include "platform/Process.h"

namespace platform::posix {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ResolveProgram(const std::string& program) {
  struct stat st {};
  if (stat(program.c_str(), &st) != 0)
    throw StartError(program, {}, StartError::Stage::Program, errno);
  // A folder or a device is refused the way the system refuses to run it.
  if (!S_ISREG(st.st_mode)) throw StartError(program, {}, StartError::Stage::Program, EACCES);
  if (access(program.c_str(), X_OK) != 0)
    throw StartError(program, {}, StartError::Stage::Program, errno);
  return program.front() == '/' ? program : JoinPath(CurrentFolder(), program);
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* pathValue = std::getenv("PATH");
  const std::string folders = pathValue ? pathValue : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry of PATH stands for the current folder.
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = JoinPath(folder, name);
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace platform::posix
