#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One entry of a folder listing, with the attributes the launcher filters on.
struct DirEntry {
  std::string Name;
  bool IsFolder = false;  // a folder, or a link to one
  bool IsHidden = false;  // Windows: FILE_ATTRIBUTE_HIDDEN; POSIX: the name begins with "."
  bool IsSystem = false;  // Windows: FILE_ATTRIBUTE_SYSTEM; POSIX has no such attribute
};

// Identifies a folder on disk, so that a walk can tell it met the same folder again through
// a link.
struct FolderIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;
  friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

// Lists one folder, an entry at a time, in the order the system returns them.
// "." and ".." are never returned. A folder that cannot be opened lists nothing.
// Telling folders from files costs no extra call per entry except for links (and on file
// systems that do not report the kind of an entry), so a listing is as cheap as the system's.
class DirectoryListing {
 public:
  explicit DirectoryListing(const std::string& folder);
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  bool IsOpen() const;
  // Fills entry with the next one; false at the end.
  bool Next(DirEntry& entry);
  // The identity of the folder being listed: on POSIX taken from the open listing itself, on
  // Windows (where a listing carries none) from the folder opened by its path once more.
  // Empty when the listing is not open.
  std::optional<FolderIdentity> Identity() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> Impl_;
};

// The file-name matching of the system's folder search: "*" stands for any run of characters,
// "?" for any one character, every other character for itself. Letters match in either case,
// as the Windows search does: the launcher's masks ("*.jar") must find the same archives in a
// game folder copied from Windows, where "Library.JAR" is an archive like any other. Only
// ASCII letters are folded; other bytes must be equal.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace platform
