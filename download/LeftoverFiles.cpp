#include "download/LeftoverFiles.h"

#include <map>
#include <set>
#include <string_view>

#include "download/Manifest.h"
#include "platform/DirectoryListing.h"
#include "platform/FileSystem.h"

void RemoveLeftoverTemporaryFiles(const std::string& gameDir, const std::string& version) {
  // Each folder a file of the list is written into, with the names written there.
  std::map<std::string, std::set<std::string>> namesByFolder;
  for (int index = 0; index < GameFilesCount; ++index) {
    const std::string path = GameFileLocalPath(index, gameDir, version);
    const std::size_t nameStart = path.find_last_of(platform::FolderPartEnds) + 1;
    namesByFolder[path.substr(0, nameStart)].insert(path.substr(nameStart));
  }
  for (const auto& [folder, names] : namesByFolder) {
    platform::DirectoryListing listing(folder);
    platform::DirEntry entry;
    while (listing.Next(entry)) {
      if (entry.IsFolder) continue;
      for (const std::string& name : names) {
        if (platform::IsTemporaryFileOf(entry.Name, name)) {
          (void)platform::RemoveFile(folder + entry.Name);
          break;
        }
      }
    }
  }
}
