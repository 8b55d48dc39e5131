#include "platform/Folders.h"

#include "platform/FileCalls.h"

// The parts of the folder calls that are the same on every system.

namespace platform {

PathParts SplitPath(std::string_view path) {
  const std::size_t end = path.find_last_of(FolderPartEnds);
  const std::size_t nameStart = end == std::string_view::npos ? 0 : end + 1;
  return {std::string(path.substr(0, nameStart)), std::string(path.substr(nameStart))};
}

bool RemoveFile(const std::string& path) { return calls::Remove(path) == 0; }

}  // namespace platform
