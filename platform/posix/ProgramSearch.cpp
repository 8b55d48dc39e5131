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
  for (const std::string& folder :
       SearchPathFolders(pathValue ? pathValue : "/usr/local/bin:/usr/bin:/bin")) {
    // An empty entry of PATH stands for the current folder.
    const std::string candidate = JoinPath(folder.empty() ? "." : folder, name);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace platform::posix
