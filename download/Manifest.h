#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The 28 game files the download fetches, in download order. Entries before
// NativesFirstIndex are paths below the game folder; the rest are bare file names that land
// in the natives folder of the selected version. The texts keep "\" between folder names:
// that is how the file servers and older installations know them, and both the URL and the
// local path are derived from them.
inline constexpr int GameFilesCount = 28;
inline constexpr int NativesFirstIndex = 19;
extern const std::array<std::string_view, GameFilesCount> GameFiles;

// The client archive of release 1.6.2, the last entry of the first group.
inline constexpr int ClientIndex = NativesFirstIndex - 1;

// What release 1.6.2's own version metadata publishes about a file of the first group.
struct PublishedSum {
  std::string_view LogName;  // the file it belongs to, so the table cannot slip out of order
  std::string_view Sha1;     // 40 lowercase hex digits
  std::uint64_t Size;        // in bytes
};
extern const std::array<PublishedSum, NativesFirstIndex> PublishedSums;

// The entry whose archive holds the native library at index (NativesFirstIndex or above) at its
// root, under the library's own file name. Nothing publishes sums of the native libraries
// themselves; their published archives are what they are checked against.
int NativesArchiveIndex(int index);

// The bases of the two groups' URLs: "http://host[:port]/path/". They start as the build's
// values and may be replaced once at start (ApplyBaseUrlSettings), before any download runs;
// afterwards they are only read.
extern std::string GameFilesBaseUrl;
extern std::string NativesBaseUrl;

// The names of the two settings that override the bases.
inline constexpr const char* GameFilesBaseUrlSetting = "GameFilesBaseUrl";
inline constexpr const char* NativesBaseUrlSetting = "NativesBaseUrl";

// True for a base URL the download can use: "http://", a host name or IPv4 address, an
// optional port (1 to 65535), and a path that ends in "/", with no credentials, query,
// fragment, blanks or control characters.
bool IsValidBaseUrl(std::string_view url);

// Replaces each base with its setting's value where one is given. A value that is no valid
// base leaves the build's value in place; after both have been looked at, a
// std::runtime_error names every refused value.
void ApplyBaseUrlSettings(const std::optional<std::string>& gameFilesBaseUrl,
                          const std::optional<std::string>& nativesBaseUrl);

// The URL of entry index: its group's base followed by the stored text as stored,
// backslashes included (the HTTP client turns them into "/").
std::string GameFileUrl(int index, std::string_view gameFilesBaseUrl,
                        std::string_view nativesBaseUrl);

// The request target the server sees for entry index: the URL's path with "/" separators.
std::string GameFileRequestTarget(int index, std::string_view gameFilesBaseUrl,
                                  std::string_view nativesBaseUrl);

// The natives folder of version: gameDir/versions/version/version-natives (no trailing
// separator).
std::string NativesFolder(const std::string& gameDir, const std::string& version);

// Where entry index is saved: gameDir/<stored text> for the first group, the natives folder
// of version followed by the file name for the second, with this system's separators.
std::string GameFileLocalPath(int index, const std::string& gameDir, const std::string& version);

// The folders to create before saving an entry of the first group, outermost first, from the
// first level below gameDir up to the file's own folder; gameDir itself is never among them.
// Empty for the natives, whose one folder the download makes when their group begins.
std::vector<std::string> GameFileFolders(int index, const std::string& gameDir);

// The name the log shows: the stored text after its last "\".
std::string_view GameFileLogName(int index);
