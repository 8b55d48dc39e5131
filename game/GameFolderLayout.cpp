/*
 * Builds the paths of a game folder by joining text, without touching the disk. VersionFolder
 * extends VersionsFolder, and ClientArchive and NativesFolder extend VersionFolder, so a changed
 * folder name carries through. NativesFolder alone checks its version; the others join whatever
 * text they get.
 */
#include "game/GameFolderLayout.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr const char* LibrariesFolderName = "libraries";
constexpr const char* VersionsFolderName = "versions";
constexpr const char* ClientArchiveEnd = ".jar";
constexpr const char* NativesFolderEnd = "-natives";
// Below it, the control characters, which no folder name the player means holds.
constexpr unsigned char FirstPrintable = 0x20;

}  // namespace

bool IsVersionName(const std::string& version) {
  // These three would pass the character test below, so they are refused by value.
  if (version.empty() || version == "." || version == "..") return false;
  // The cast matters where char is signed: a UTF-8 byte such as 0xD0 would be negative there and
  // count as a control character.
  return std::none_of(version.begin(), version.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < FirstPrintable;
  });
}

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
  // Unchecked, ".." would give versions/../..-natives, a folder beside versions/.
  if (!IsVersionName(version)) throw std::invalid_argument("not a version name: " + version);
  return VersionFolder(gameDir, version, separator) + separator + version + NativesFolderEnd;
}
