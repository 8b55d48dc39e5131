#include "app/core/GameFolder.h"

#include "game/GameFolderLayout.h"
#include "platform/DirectoryListing.h"
#include "platform/Folders.h"
#include "platform/SpecialFolders.h"

std::string GameDir;

namespace {
constexpr const char* GameFolderName = ".minecraft";
}  // namespace

std::string FindGameDir() {
  std::string folder = platform::GetSpecialFolder(platform::SpecialFolder::AppData);
  // An unknown folder leaves "/.minecraft", at the root, never a folder relative to wherever
  // the launcher was started.
  return platform::JoinPath(platform::WithoutFinalSeparators(folder), GameFolderName);
}

std::vector<std::string> ListInstalledVersions(const std::string& gameDir) {
  std::vector<std::string> versions;
  platform::DirectoryListing listing(VersionsFolder(gameDir));
  platform::DirEntry entry;
  // Plain files count too: whatever is in the folder and not hidden is offered as a version.
  while (listing.Next(entry))
    if (!entry.IsHidden && !entry.IsSystem) versions.push_back(entry.Name);
  return versions;
}

int SelectVersionIndex(const std::vector<std::string>& items, const std::string& savedVersion) {
  if (items.empty()) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i] == savedVersion) return static_cast<int>(i);
  return 0;
}
