#include "platform/Shell.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

namespace {

constexpr const char* FolderOpener = "xdg-open";

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(folder, error);
  // An empty folder, or a working folder that has gone away: hand the text over as it is,
  // unless it could be taken for an option.
  if (error || absolute.empty()) return folder.starts_with('-') ? "./" + folder : folder;
  return absolute.string();
}

}  // namespace

bool ShowFolder(const std::string& folder) {
  std::string opener = FolderOpener;
  std::string target = AbsoluteFolder(folder);
  std::vector<char*> argv{opener.data(), target.data(), nullptr};

  pid_t child = 0;
  if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  // Some openers stay until the browser window closes; waiting on a thread of its own keeps
  // the caller free and still collects the child's exit status, so no zombie is left behind.
  std::thread([child] {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace platform
