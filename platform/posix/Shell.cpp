#include "platform/Shell.h"

#include <filesystem>
#include <system_error>

#include "platform/Process.h"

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
  const std::string opener = FindProgram(FolderOpener);
  if (opener.empty()) return false;
  // Some openers stay until the browser window closes; started detached, the opener keeps the
  // caller free and the system reaps it, so no zombie is left behind.
  try {
    StartDetached(opener, {AbsoluteFolder(folder)}, ".", ProgramOutput::Inherit);
  } catch (const StartError&) {
    return false;
  }
  return true;
}

}  // namespace platform
