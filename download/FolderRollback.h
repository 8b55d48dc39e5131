#pragma once

#include <string>
#include <vector>

#include "platform/Folders.h"

// The folders made for files that may yet not be kept: unless Keep is called, they are removed
// again as the rollback goes out of scope, the innermost first, each only where it is empty.
class FolderRollback {
 public:
  FolderRollback() = default;
  ~FolderRollback() {
    for (auto folder = Made_.rbegin(); folder != Made_.rend(); ++folder)
      platform::RemoveEmptyFolder(*folder);
  }
  FolderRollback(const FolderRollback&) = delete;
  FolderRollback& operator=(const FolderRollback&) = delete;

  // Makes the last level of folder (platform::CreateFolder). A folder that was there already is
  // not the rollback's to remove.
  void Make(const std::string& folder) {
    if (platform::CreateFolder(folder)) Made_.push_back(folder);
  }

  // The folders made stay.
  void Keep() { Made_.clear(); }

 private:
  std::vector<std::string> Made_;
};
