#include "platform/Shell.h"

#include <unistd.h>

#include <climits>

#include "platform/posix/Spawn.h"

namespace platform {

namespace {

constexpr const char* FolderOpener = "xdg-open";

// The current working folder; empty when it has gone away (removed while the launcher ran).
std::string CurrentFolder() {
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// folder made absolute; empty when it cannot be, because the current folder is gone.
std::string AbsoluteFolder(const std::string& folder) {
  if (!folder.empty() && folder.front() == '/') return folder;
  const std::string current = CurrentFolder();
  if (current.empty()) return {};
  return folder.empty() ? current : current + "/" + folder;
}

}  // namespace

bool ShowFolder(const std::string& folder, NativeWindow) {
  const std::string absolute = AbsoluteFolder(folder);
  if (absolute.empty()) return false;
  const std::string opener = posix::FindProgram(FolderOpener);
  if (opener.empty()) return false;
  // Some openers stay until the browser window closes; started detached, the opener keeps the
  // caller free and the system reaps it, so no zombie is left behind.
  try {
    posix::StartDetached(opener, {absolute}, "/", posix::ProgramOutput::Inherit);
  } catch (const StartError&) {
    return false;
  }
  return true;
}

}  // namespace platform
