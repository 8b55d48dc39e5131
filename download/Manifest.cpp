/*
 * Maps an index of GameFiles to the URL it is fetched from, the path it is saved under, the
 * folders that path needs and its name in the log. The stored text keeps its backslashes in a URL
 * and gets the system's separators in a local path. Lookups go through at(), so an index outside
 * the list throws std::out_of_range.
 */
#include "download/Manifest.h"

#include <algorithm>
#include <stdexcept>

#include "download/DownloadTexts.h"
#include "download/HttpUrl.h"
#include "platform/Folders.h"

// Constant initialization puts both bases in place before any dynamic initializer, in whichever
// source file, can read them.
constinit const std::string_view GameFilesBaseUrl = KV_GAME_FILES_BASE_URL;
constinit const std::string_view NativesBaseUrl = KV_NATIVES_BASE_URL;
// The configuration refused any other, with the reason; this holds whatever made the build.
static_assert(IsValidBaseUrl(KV_GAME_FILES_BASE_URL) && IsValidBaseUrl(KV_NATIVES_BASE_URL));

namespace {

constexpr char StoredSeparator = '\\';

std::string WithSystemSeparators(std::string_view stored) {
  std::string path(stored);
  std::replace(path.begin(), path.end(), StoredSeparator, platform::PathSeparator);
  return path;
}

}  // namespace

std::string GameFileUrl(int index, std::string_view gameFilesBaseUrl,
                        std::string_view nativesBaseUrl) {
  const GameFile& file = GameFiles.at(index);
  if (file.Source == GameFileSource::NativesArchive)
    throw std::logic_error(std::string(file.Stored) + " is unpacked, not fetched");
  std::string url(file.Source == GameFileSource::GameFileServer ? gameFilesBaseUrl
                                                                : nativesBaseUrl);
  url += file.Stored;
  return url;
}

std::string GameFileLocalPath(int index, const std::string& gameDir, const std::string& version) {
  const GameFile& file = GameFiles.at(index);
  const std::string name = WithSystemSeparators(file.Stored);
  if (file.Source == GameFileSource::GameFileServer) return platform::JoinPath(gameDir, name);
  return platform::JoinPath(NativesFolder(gameDir, version), name);
}

std::vector<std::string> GameFileFolders(int index, const std::string& gameDir) {
  std::vector<std::string> folders;
  if (GameFiles.at(index).Source != GameFileSource::GameFileServer) return folders;
  // For "versions\1.6.2\1.6.2.jar" the loop adds "versions" and then "versions\1.6.2", each below
  // gameDir with the system's separators; the file name has no separator after it and is left out.
  std::string_view stored = GameFiles.at(index).Stored;
  // Outermost first: each folder can only be made once its parent exists.
  for (std::size_t at = stored.find(StoredSeparator); at != std::string_view::npos;
       at = stored.find(StoredSeparator, at + 1))
    folders.push_back(platform::JoinPath(gameDir, WithSystemSeparators(stored.substr(0, at))));
  return folders;
}

std::string_view GameFileLogName(int index) {
  return manifest::LogNameOf(GameFiles.at(index).Stored);
}
