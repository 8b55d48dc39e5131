/*
 * Walks a folder through one readdir stream, held open from constructor to destructor. Next moves
 * it forward an entry at a time; Identity asks the same open folder, so a rename of its path
 * meanwhile does not matter.
 */
#include "platform/DirectoryListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace platform {

namespace {

// Both numbers are needed: an inode number is unique only within its device.
FolderIdentity IdentityOf(const struct stat& st) {
  return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

struct DirectoryListing::Impl {
  DIR* Dir = nullptr;
  int Fd = -1;
};

DirectoryListing::DirectoryListing(const std::string& folder) : Impl_(std::make_unique<Impl>()) {
  Impl_->Dir = opendir(folder.c_str());
  // The descriptor belongs to Dir and is closed by closedir, so it must not be closed separately.
  if (Impl_->Dir) Impl_->Fd = dirfd(Impl_->Dir);
}

DirectoryListing::~DirectoryListing() {
  if (Impl_->Dir) closedir(Impl_->Dir);
}

bool DirectoryListing::IsOpen() const { return Impl_->Dir != nullptr; }

bool DirectoryListing::Next(DirEntry& entry) {
  if (!Impl_->Dir) return false;
  while (dirent* d = readdir(Impl_->Dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    entry.Name = d->d_name;
    entry.IsHidden = d->d_name[0] == '.';
    entry.IsSystem = false;
    if (d->d_type == DT_DIR) {
      entry.IsFolder = true;
    } else if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
      // Links are followed: a link to a folder lists as a folder.
      struct stat st {};
      // The name is looked up in the open folder, not the working one. A dangling link fails here
      // and lists as no folder.
      entry.IsFolder = fstatat(Impl_->Fd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    } else {
      entry.IsFolder = false;
    }
    return true;
  }
  return false;
}

std::optional<FolderIdentity> DirectoryListing::Identity() const {
  struct stat st {};
  if (!Impl_->Dir || fstat(Impl_->Fd, &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

}  // namespace platform
