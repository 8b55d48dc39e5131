#include "platform/Folders.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/win32/WideText.h"

namespace platform {

namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(win32::Widen(path).c_str()); }

// Where the folders of path begin: after "C:\", after "\\server\share\", else at its start.
// The levels above that cannot be made, only named.
std::size_t FirstLevelEnd(const std::string& path) {
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    std::size_t separators = 0;
    for (std::size_t i = 2; i < path.size(); ++i)
      if (IsPathSeparator(path[i]) && ++separators == 2) return i + 1;
    return path.size();
  }
  if (path.size() >= 2 && path[1] == ':')
    return path.size() > 2 && IsPathSeparator(path[2]) ? 3 : 2;
  return IsPathSeparator(path.front()) ? 1 : 0;
}

}  // namespace

std::string CurrentFolder() {
  std::wstring path;
  for (DWORD size = GetCurrentDirectoryW(0, nullptr); size > path.size();
       size = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()))
    path.resize(size);
  // On success the call gives the length without the closing NUL; on failure it gives 0.
  path.resize(std::wcslen(path.c_str()));
  return win32::Narrow(path);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateFolder(const std::string& path) {
  return CreateDirectoryW(win32::Widen(path).c_str(), nullptr) != 0;
}

bool RemoveEmptyFolder(const std::string& path) {
  return RemoveDirectoryW(win32::Widen(path).c_str()) != 0;
}

bool CreateFolderPath(const std::string& path, unsigned) {
  if (path.empty()) return false;
  for (std::size_t end = FirstLevelEnd(path); end < path.size(); ++end) {
    if (!IsPathSeparator(path[end])) continue;
    const std::string level = path.substr(0, end);
    if (!CreateFolder(level) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  CreateFolder(path);
  return IsFolder(path);
}

}  // namespace platform
