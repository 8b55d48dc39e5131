/*
 * Sweeps the folders that the game file list is saved into and removes the temporary files left
 * there for the listed names. The paths are grouped by folder first, so that a folder shared by
 * several files is listed only once.
 */
#include "download/LeftoverFiles.h"

#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "download/Manifest.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DirectoryListing.h"
#include "platform/Folders.h"

void RemoveLeftoverTemporaryFiles(const std::string& gameDir, const std::string& version) {
  // Each folder a file of the list is written into, with the names written there.
  std::map<std::string, std::set<std::string>> namesByFolder;
  for (int index = 0; index < GameFilesCount; ++index) {
    platform::PathParts path = platform::SplitPath(GameFileLocalPath(index, gameDir, version));
    namesByFolder[std::move(path.Folder)].insert(std::move(path.Name));
  }
  for (const auto& [folder, names] : namesByFolder) {
    platform::DirectoryListing listing(folder);
    platform::DirEntry entry;
    while (listing.Next(entry)) {
      if (entry.IsFolder) continue;
      for (const std::string& name : names) {
        // One matching name is enough; the break keeps the same entry from being removed a second
        // time.
        if (platform::IsTemporaryFileOf(entry.Name, name)) {
          (void)platform::RemoveFile(folder + entry.Name);
          break;
        }
      }
    }
  }
}
