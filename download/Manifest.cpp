#include "download/Manifest.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "download/HttpClient.h"
#include "platform/FileSystem.h"

const std::array<std::string_view, GameFilesCount> GameFiles = {
    "libraries\\argo\\argo\\2.25_fixed\\argo-2.25_fixed.jar",
    "libraries\\com\\google\\code\\gson\\gson\\2.2.2\\gson-2.2.2.jar",
    "libraries\\com\\google\\guava\\guava\\14.0\\guava-14.0.jar",
    "libraries\\com\\paulscode\\codecjorbis\\20101023\\codecjorbis-20101023.jar",
    "libraries\\com\\paulscode\\codecwav\\20101023\\codecwav-20101023.jar",
    "libraries\\com\\paulscode\\libraryjavasound\\20101123\\libraryjavasound-20101123.jar",
    "libraries\\com\\paulscode\\librarylwjglopenal\\20100824\\librarylwjglopenal-20100824.jar",
    "libraries\\com\\paulscode\\soundsystem\\20120107\\soundsystem-20120107.jar",
    "libraries\\commons-io\\commons-io\\2.4\\commons-io-2.4.jar",
    "libraries\\net\\java\\jinput\\jinput\\2.0.5\\jinput-2.0.5.jar",
    "libraries\\net\\java\\jinput\\jinput-platform\\2.0.5\\jinput-platform-2.0.5-natives-windows."
    "jar",
    "libraries\\net\\java\\jutils\\jutils\\1.0.0\\jutils-1.0.0.jar",
    "libraries\\net\\sf\\jopt-simple\\jopt-simple\\4.5\\jopt-simple-4.5.jar",
    "libraries\\org\\apache\\commons\\commons-lang3\\3.1\\commons-lang3-3.1.jar",
    "libraries\\org\\bouncycastle\\bcprov-jdk15on\\1.47\\bcprov-jdk15on-1.47.jar",
    "libraries\\org\\lwjgl\\lwjgl\\lwjgl\\2.9.0\\lwjgl-2.9.0.jar",
    "libraries\\org\\lwjgl\\lwjgl\\lwjgl-platform\\2.9.0\\lwjgl-platform-2.9.0-natives-windows.jar",
    "libraries\\org\\lwjgl\\lwjgl\\lwjgl_util\\2.9.0\\lwjgl_util-2.9.0.jar",
    "versions\\1.6.2\\1.6.2.jar",
    "jinput-dx8.dll",
    "jinput-dx8_64.dll",
    "OpenAL32.dll",
    "OpenAL64.dll",
    "lwjgl.dll",
    "lwjgl64.dll",
    "jinput-raw.dll",
    "jinput-raw_64.dll",
    "jinput-wintab.dll",
};

const std::array<PublishedSum, NativesFirstIndex> PublishedSums = {{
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

std::string GameFilesBaseUrl = KV_GAME_FILES_BASE_URL;
std::string NativesBaseUrl = KV_NATIVES_BASE_URL;

namespace {

// The two natives archives, and which of them holds each native library, in manifest order.
constexpr int JinputNativesArchive = 10;
constexpr int LwjglNativesArchive = 16;
constexpr std::array<int, GameFilesCount - NativesFirstIndex> NativesArchives = {
    JinputNativesArchive, JinputNativesArchive,  // jinput-dx8, jinput-dx8_64
    LwjglNativesArchive,  LwjglNativesArchive,   // OpenAL32, OpenAL64
    LwjglNativesArchive,  LwjglNativesArchive,   // lwjgl, lwjgl64
    JinputNativesArchive, JinputNativesArchive,  // jinput-raw, jinput-raw_64
    JinputNativesArchive,                        // jinput-wintab
};

constexpr char StoredSeparator = '\\';
constexpr std::string_view HttpScheme = "http://";
constexpr unsigned MaxPort = 65535;

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

// Printable ASCII other than the blank: anything else would either need encoding or, worse,
// let a settings value split the request line.
bool IsPathChar(char c) { return c > ' ' && c < '\x7f' && c != '?' && c != '#'; }

std::string WithSystemSeparators(std::string_view stored) {
  std::string path(stored);
  std::replace(path.begin(), path.end(), StoredSeparator, platform::PathSeparator);
  return path;
}

}  // namespace

bool IsValidBaseUrl(std::string_view url) {
  if (!url.starts_with(HttpScheme)) return false;
  std::string_view rest = url.substr(HttpScheme.size());
  const std::size_t pathStart = rest.find('/');
  if (pathStart == std::string_view::npos) return false;
  std::string_view authority = rest.substr(0, pathStart);
  std::string_view path = rest.substr(pathStart);
  if (!path.ends_with('/') || !std::all_of(path.begin(), path.end(), IsPathChar)) return false;

  std::string_view host = authority;
  const std::size_t colon = authority.find(':');
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    std::string_view port = authority.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 ||
        value > MaxPort)
      return false;
  }
  return !host.empty() && std::all_of(host.begin(), host.end(), IsHostChar);
}

void ApplyBaseUrlSettings(const std::optional<std::string>& gameFilesBaseUrl,
                          const std::optional<std::string>& nativesBaseUrl) {
  std::string refused;
  const auto apply = [&refused](const std::optional<std::string>& value, const char* setting,
                                std::string& baseUrl) {
    if (!value) return;
    if (IsValidBaseUrl(*value)) {
      baseUrl = *value;
      return;
    }
    if (!refused.empty()) refused += "\n";
    refused += "The setting '" + std::string(setting) + "' holds '" + *value +
               "', which is not an http:// URL ending in \"/\"; the built-in " + baseUrl +
               " is used";
  };
  apply(gameFilesBaseUrl, GameFilesBaseUrlSetting, GameFilesBaseUrl);
  apply(nativesBaseUrl, NativesBaseUrlSetting, NativesBaseUrl);
  if (!refused.empty()) throw std::runtime_error(refused);
}

std::string GameFileUrl(int index, std::string_view gameFilesBaseUrl,
                        std::string_view nativesBaseUrl) {
  std::string url(index < NativesFirstIndex ? gameFilesBaseUrl : nativesBaseUrl);
  url += GameFiles.at(index);
  return url;
}

std::string GameFileRequestTarget(int index, std::string_view gameFilesBaseUrl,
                                  std::string_view nativesBaseUrl) {
  return ParseHttpUrl(GameFileUrl(index, gameFilesBaseUrl, nativesBaseUrl)).Target;
}

std::string NativesFolder(const std::string& gameDir, const std::string& version) {
  constexpr char sep = platform::PathSeparator;
  return gameDir + sep + "versions" + sep + version + sep + version + "-natives";
}

std::string GameFileLocalPath(int index, const std::string& gameDir, const std::string& version) {
  const std::string name = WithSystemSeparators(GameFiles.at(index));
  if (index < NativesFirstIndex) return gameDir + platform::PathSeparator + name;
  return NativesFolder(gameDir, version) + platform::PathSeparator + name;
}

std::vector<std::string> GameFileFolders(int index, const std::string& gameDir) {
  std::vector<std::string> folders;
  if (index >= NativesFirstIndex) return folders;
  std::string_view stored = GameFiles.at(index);
  // Outermost first: each folder can only be made once its parent exists.
  for (std::size_t at = stored.find(StoredSeparator); at != std::string_view::npos;
       at = stored.find(StoredSeparator, at + 1))
    folders.push_back(gameDir + platform::PathSeparator +
                      WithSystemSeparators(stored.substr(0, at)));
  return folders;
}

std::string_view GameFileLogName(int index) {
  std::string_view stored = GameFiles.at(index);
  const std::size_t last = stored.rfind(StoredSeparator);
  return last == std::string_view::npos ? stored : stored.substr(last + 1);
}

int NativesArchiveIndex(int index) { return NativesArchives.at(index - NativesFirstIndex); }
