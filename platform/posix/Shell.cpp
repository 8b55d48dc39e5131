#include "platform/Shell.h"

#include "platform/Folders.h"
#include "platform/posix/ProgramSearch.h"
#include "platform/posix/Spawn.h"

namespace platform {

namespace {

constexpr const char* FolderOpener = "xdg-open";

// folder made absolute; empty when it cannot be, because the current folder is gone.
std::string AbsoluteFolder(const std::string& folder) {
  if (!folder.empty() && folder.front() == '/') return folder;
  const std::string current = CurrentFolder();
  if (current.empty()) return {};
  return folder.empty() ? current : JoinPath(current, folder);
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
