#include "platform/Folders.h"

#include "platform/FileCalls.h"

// The parts of the folder calls that are the same on every system.

namespace platform {

PathParts SplitPath(std::string_view path) {
  const std::size_t end = path.find_last_of(FolderPartEnds);
  const std::size_t nameStart = end == std::string_view::npos ? 0 : end + 1;
  return {std::string(path.substr(0, nameStart)), std::string(path.substr(nameStart))};
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || !IsPathSeparator(path.back())) path += PathSeparator;
  path += name;
  return path;
}

std::string WithoutFinalSeparators(std::string folder) {
  // Where ":" ends a folder part, the root of a drive keeps its separator.
  constexpr bool DriveRoots = FolderPartEnds.find(':') != std::string_view::npos;
  while (folder.size() > 1 && IsPathSeparator(folder.back()) &&
         !(DriveRoots && folder[folder.size() - 2] == ':'))
    folder.pop_back();
  return folder;
}

std::vector<std::string> SearchPathFolders(std::string_view searchPath) {
  std::vector<std::string> folders;
  for (std::size_t start = 0; start <= searchPath.size();) {
    std::size_t end = searchPath.find(SearchPathSeparator, start);
    if (end == std::string_view::npos) end = searchPath.size();
    folders.emplace_back(searchPath.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

bool RemoveFile(const std::string& path) { return calls::Remove(path) == 0; }

}  // namespace platform
