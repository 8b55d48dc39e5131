#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

constexpr mode_t NewFolderMode = 0777;  // narrowed by the user's umask

}  // namespace

std::string CurrentFolder() {
  std::string path(256, '\0');
  while (!getcwd(path.data(), path.size())) {
    // A folder that has gone away has no name to give.
    if (errno != ERANGE) return {};
    path.resize(path.size() * 2);
  }
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), NewFolderMode) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool CreateFolderPath(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  // Level by level from the top, so each one made gets the mode asked for.
  for (std::size_t end = path.find(PathSeparator, 1); end != std::string::npos;
       end = path.find(PathSeparator, end + 1)) {
    const std::string level = path.substr(0, end);
    if (::mkdir(level.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  return IsFolder(path);
}

}  // namespace platform
