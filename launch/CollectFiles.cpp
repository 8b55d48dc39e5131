#include "launch/CollectFiles.h"

#include <algorithm>

#include "platform/DirectoryListing.h"
#include "platform/Folders.h"

namespace {

struct Walk {
  const std::string& Mask;
  std::vector<std::string>& List;
  // The folders from the top of the walk down to the current level.
  std::vector<platform::FolderIdentity> Path;
};

void CollectLevel(const std::string& folder, Walk& walk) {
  // One listing gives both the subfolders and the matching files, in listing order; it is
  // closed before going deeper, so a deep tree does not hold one open listing per level.
  std::vector<std::string> subfolders;
  std::vector<std::string> matches;
  std::optional<platform::FolderIdentity> identity;
  {
    platform::DirectoryListing listing(folder);
    if (!listing.IsOpen()) return;
    identity = listing.Identity();
    if (identity && std::find(walk.Path.begin(), walk.Path.end(), *identity) != walk.Path.end())
      return;  // a link led back up the walk: going on would never end
    platform::DirEntry entry;
    while (listing.Next(entry)) {
      if (entry.IsFolder) {
        if (!entry.IsHidden && !entry.IsSystem) subfolders.push_back(entry.Name);
      } else if (platform::MatchesMask(entry.Name, walk.Mask)) {
        matches.push_back(entry.Name);
      }
    }
  }

  if (identity) walk.Path.push_back(*identity);
  std::string subfolder = folder;
  for (const std::string& name : subfolders) {
    subfolder.resize(folder.size());
    subfolder.append(name).push_back(platform::PathSeparator);
    CollectLevel(subfolder, walk);
  }
  if (identity) walk.Path.pop_back();

  for (const std::string& name : matches) walk.List.push_back(folder + name);
}

}  // namespace

void CollectFiles(const std::string& folder, const std::string& mask,
                  std::vector<std::string>& list) {
  Walk walk{mask, list, {}};
  CollectLevel(folder, walk);
}
