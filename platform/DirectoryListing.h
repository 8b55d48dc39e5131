#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// One entry of a folder listing, with the attributes the launcher filters on.
struct DirEntry {
  std::string Name;
  bool IsFolder = false;  // a folder, or a link to one
  bool IsHidden = false;  // POSIX: the name begins with "."
  bool IsSystem = false;  // POSIX has no such attribute: always false
};

// Lists one folder, an entry at a time, in the order the system returns them.
// "." and ".." are never returned. A folder that cannot be opened lists nothing.
class DirectoryListing {
 public:
  explicit DirectoryListing(const std::string& folder);
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  bool IsOpen() const;
  // Fills entry with the next one; false at the end.
  bool Next(DirEntry& entry);

 private:
  struct Impl;
  std::unique_ptr<Impl> Impl_;
};

// Identifies a folder on disk, so that a walk can tell it met the same folder again through
// a link. Empty when the folder cannot be examined.
struct FolderIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;
  friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};
std::optional<FolderIdentity> IdentifyFolder(const std::string& folder);

}  // namespace platform
