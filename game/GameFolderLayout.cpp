#include "game/GameFolderLayout.h"

namespace {

constexpr const char* LibrariesFolderName = "libraries";
constexpr const char* VersionsFolderName = "versions";
constexpr const char* ClientArchiveEnd = ".jar";
constexpr const char* NativesFolderEnd = "-natives";

}  // namespace

std::string LibrariesFolder(const std::string& gameDir, char separator) {
  return gameDir + separator + LibrariesFolderName;
}

std::string VersionsFolder(const std::string& gameDir, char separator) {
  return gameDir + separator + VersionsFolderName;
}

std::string VersionFolder(const std::string& gameDir, const std::string& version, char separator) {
  return VersionsFolder(gameDir, separator) + separator + version;
}

std::string ClientArchive(const std::string& gameDir, const std::string& version, char separator) {
  return VersionFolder(gameDir, version, separator) + separator + version + ClientArchiveEnd;
}

std::string NativesFolder(const std::string& gameDir, const std::string& version, char separator) {
  return VersionFolder(gameDir, version, separator) + separator + version + NativesFolderEnd;
}
