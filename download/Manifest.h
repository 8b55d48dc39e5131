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

// What release 1.6.2's own version metadata publishes about a file of the first group. Constants
// of the build, so the checks made from them are in place before any code runs.
struct PublishedSum {
  std::string_view LogName;  // the file it belongs to, so the table cannot slip out of order
  std::string_view Sha1;     // 40 lowercase hex digits
  std::uint64_t Size;        // in bytes
};
inline constexpr std::array<PublishedSum, NativesFirstIndex> PublishedSums = {{
    {"argo-2.25_fixed.jar", "751761ce15a3e3aaf3fc75b9f013ff8f7b88a585", 74953},
    {"gson-2.2.2.jar", "1f96456ca233dec780aa224bff076d8e8bca3908", 189285},
    {"guava-14.0.jar", "67b7be4ee7ba48e4828a42d6d5069761186d4a53", 2189111},
    {"codecjorbis-20101023.jar", "c73b5636faf089d9f00e8732a829577de25237ee", 103871},
    {"codecwav-20101023.jar", "12f031cfe88fef5c1dd36c563c0a3a69bd7261da", 5618},
    {"libraryjavasound-20101123.jar", "5c5e304366f75f9eaa2e8cca546a1fb6109348b3", 21679},
    {"librarylwjglopenal-20100824.jar", "73e80d0794c39665aec3f62eee88ca91676674ef", 18981},
    {"soundsystem-20120107.jar", "419c05fe9be71f792b2d76cfc9b67f1ed0fec7f6", 65020},
    {"commons-io-2.4.jar", "b1b6ea3b7e4aa4f492509a4952029cd8e48019ad", 185140},
    {"jinput-2.0.5.jar", "39c7796b469a600f72380316f6b1f11db6c2c7c4", 208338},
    {"jinput-platform-2.0.5-natives-windows.jar", "385ee093e01f587f30ee1c8a2ee7d408fd732e16",
     155179},
    {"jutils-1.0.0.jar", "e12fe1fda814bd348c1579329c86943d2cd3c6a6", 7508},
    {"jopt-simple-4.5.jar", "6065cc95c661255349c1d0756657be17c29a4fd3", 61311},
    {"commons-lang3-3.1.jar", "905075e6c80f206bbe6cf1e809d2caa69f420c76", 315805},
    {"bcprov-jdk15on-1.47.jar", "b6f5d9926b0afbde9f4dbe3db88c5247be7794bb", 1997327},
    {"lwjgl-2.9.0.jar", "5654d06e61a1bba7ae1e7f5233e1106be64c91cd", 994633},
    {"lwjgl-platform-2.9.0-natives-windows.jar", "3f11873dc8e84c854ec7c5a8fd2e869f8aaef764",
     609967},
    {"lwjgl_util-2.9.0.jar", "a778846b64008fc7f48ead2377f034e547991699", 173360},
    {"1.6.2.jar", "b6cb68afde1d9cf4a20cbf27fa90d0828bf440a4", 4731988},
}};

// The two natives archives, and which of them holds each native library, in manifest order.
inline constexpr int JinputNativesArchive = 10;
inline constexpr int LwjglNativesArchive = 16;
inline constexpr std::array<int, GameFilesCount - NativesFirstIndex> NativesArchives = {
    JinputNativesArchive, JinputNativesArchive,  // jinput-dx8, jinput-dx8_64
    LwjglNativesArchive,  LwjglNativesArchive,   // OpenAL32, OpenAL64
    LwjglNativesArchive,  LwjglNativesArchive,   // lwjgl, lwjgl64
    JinputNativesArchive, JinputNativesArchive,  // jinput-raw, jinput-raw_64
    JinputNativesArchive,                        // jinput-wintab
};

// The entry whose archive holds the native library at index (NativesFirstIndex or above) at its
// root, under the library's own file name. Nothing publishes sums of the native libraries
// themselves; their published archives are what they are checked against.
constexpr int NativesArchiveIndex(int index) {
  return NativesArchives.at(index - NativesFirstIndex);
}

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
