#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameFolderLayout.h"
#include "platform/Sha1.h"

// Where a game file comes from.
enum class GameFileSource {
  GameFileServer,  // fetched from below the game-file base URL, saved below the game folder
  NativesServer,   // fetched from below the natives base URL, saved in the natives folder
  NativesArchive,  // unpacked from a natives archive of the same run into the natives folder
};

// One step of the download: a file, by the text the servers and the game's own installations
// know it by ("\" between folder names), and where it comes from. Entries before
// NativesFirstIndex are paths below the game folder, the rest bare file names that land in the
// natives folder of the selected version. A native library names the entry of the natives
// archive that holds it at its root, under its own name: a fetched one is checked against it,
// an unpacked one taken from it.
struct GameFile {
  std::string_view Stored;
  GameFileSource Source = GameFileSource::GameFileServer;
  int Archive = -1;
};

// The first entry of the natives, and the client archive of release 1.6.2, the last entry of
// the first group; the same on every system.
inline constexpr int NativesFirstIndex = 19;
inline constexpr int ClientIndex = NativesFirstIndex - 1;

// The two natives archives among the libraries.
inline constexpr int JinputNativesArchive = 10;
inline constexpr int LwjglNativesArchive = 16;

namespace manifest {

// The libraries and the client, in download order, with a system's two natives archives in
// their places.
constexpr auto FirstGroup(std::string_view jinputNatives, std::string_view lwjglNatives) {
  return std::to_array<GameFile>({
      {"libraries\\argo\\argo\\2.25_fixed\\argo-2.25_fixed.jar"},
      {"libraries\\com\\google\\code\\gson\\gson\\2.2.2\\gson-2.2.2.jar"},
      {"libraries\\com\\google\\guava\\guava\\14.0\\guava-14.0.jar"},
      {"libraries\\com\\paulscode\\codecjorbis\\20101023\\codecjorbis-20101023.jar"},
      {"libraries\\com\\paulscode\\codecwav\\20101023\\codecwav-20101023.jar"},
      {"libraries\\com\\paulscode\\libraryjavasound\\20101123\\libraryjavasound-20101123.jar"},
      {"libraries\\com\\paulscode\\librarylwjglopenal\\20100824\\librarylwjglopenal-20100824.jar"},
      {"libraries\\com\\paulscode\\soundsystem\\20120107\\soundsystem-20120107.jar"},
      {"libraries\\commons-io\\commons-io\\2.4\\commons-io-2.4.jar"},
      {"libraries\\net\\java\\jinput\\jinput\\2.0.5\\jinput-2.0.5.jar"},
      {jinputNatives},
      {"libraries\\net\\java\\jutils\\jutils\\1.0.0\\jutils-1.0.0.jar"},
      {"libraries\\net\\sf\\jopt-simple\\jopt-simple\\4.5\\jopt-simple-4.5.jar"},
      {"libraries\\org\\apache\\commons\\commons-lang3\\3.1\\commons-lang3-3.1.jar"},
      {"libraries\\org\\bouncycastle\\bcprov-jdk15on\\1.47\\bcprov-jdk15on-1.47.jar"},
      {"libraries\\org\\lwjgl\\lwjgl\\lwjgl\\2.9.0\\lwjgl-2.9.0.jar"},
      {lwjglNatives},
      {"libraries\\org\\lwjgl\\lwjgl\\lwjgl_util\\2.9.0\\lwjgl_util-2.9.0.jar"},
      {"versions\\1.6.2\\1.6.2.jar"},
  });
}

// The named places above stand where the list puts them.
static_assert(FirstGroup("", "").size() == NativesFirstIndex);
static_assert(FirstGroup("", "")[ClientIndex].Stored == "versions\\1.6.2\\1.6.2.jar");
static_assert(FirstGroup("jinput", "lwjgl")[JinputNativesArchive].Stored == "jinput");
static_assert(FirstGroup("jinput", "lwjgl")[LwjglNativesArchive].Stored == "lwjgl");

template <std::size_t First, std::size_t Natives>
constexpr std::array<GameFile, First + Natives> WithNatives(
    const std::array<GameFile, First>& firstGroup, const std::array<GameFile, Natives>& natives) {
  std::array<GameFile, First + Natives> files{};
  for (std::size_t i = 0; i < First; ++i) files[i] = firstGroup[i];
  for (std::size_t i = 0; i < Natives; ++i) files[First + i] = natives[i];
  return files;
}

// The part of a stored text after its last "\": the name the log shows and the published
// sums are listed by.
constexpr std::string_view LogNameOf(std::string_view stored) {
  const std::size_t last = stored.rfind('\\');
  return last == std::string_view::npos ? stored : stored.substr(last + 1);
}

}  // namespace manifest

// Windows: the Windows natives archives, and the nine DLLs from the natives server, each
// checked against its copy in one of those archives.
inline constexpr auto WindowsGameFiles = manifest::WithNatives(
    manifest::FirstGroup("libraries\\net\\java\\jinput\\jinput-platform\\2.0.5\\"
                         "jinput-platform-2.0.5-natives-windows.jar",
                         "libraries\\org\\lwjgl\\lwjgl\\lwjgl-platform\\2.9.0\\"
                         "lwjgl-platform-2.9.0-natives-windows.jar"),
    std::to_array<GameFile>({
        {"jinput-dx8.dll", GameFileSource::NativesServer, JinputNativesArchive},
        {"jinput-dx8_64.dll", GameFileSource::NativesServer, JinputNativesArchive},
        {"OpenAL32.dll", GameFileSource::NativesServer, LwjglNativesArchive},
        {"OpenAL64.dll", GameFileSource::NativesServer, LwjglNativesArchive},
        {"lwjgl.dll", GameFileSource::NativesServer, LwjglNativesArchive},
        {"lwjgl64.dll", GameFileSource::NativesServer, LwjglNativesArchive},
        {"jinput-raw.dll", GameFileSource::NativesServer, JinputNativesArchive},
        {"jinput-raw_64.dll", GameFileSource::NativesServer, JinputNativesArchive},
        {"jinput-wintab.dll", GameFileSource::NativesServer, JinputNativesArchive},
    }));

// Linux: LWJGL loads no DLL there. The Linux natives archives, and their six libraries
// unpacked from them, as the game's own installations do; the natives server is not asked.
inline constexpr auto LinuxGameFiles = manifest::WithNatives(
    manifest::FirstGroup("libraries\\net\\java\\jinput\\jinput-platform\\2.0.5\\"
                         "jinput-platform-2.0.5-natives-linux.jar",
                         "libraries\\org\\lwjgl\\lwjgl\\lwjgl-platform\\2.9.0\\"
                         "lwjgl-platform-2.9.0-natives-linux.jar"),
    std::to_array<GameFile>({
        {"libjinput-linux.so", GameFileSource::NativesArchive, JinputNativesArchive},
        {"libjinput-linux64.so", GameFileSource::NativesArchive, JinputNativesArchive},
        {"libopenal.so", GameFileSource::NativesArchive, LwjglNativesArchive},
        {"libopenal64.so", GameFileSource::NativesArchive, LwjglNativesArchive},
        {"liblwjgl.so", GameFileSource::NativesArchive, LwjglNativesArchive},
        {"liblwjgl64.so", GameFileSource::NativesArchive, LwjglNativesArchive},
    }));

// What release 1.6.2's own version metadata publishes about a file of the first group. Constants
// of the build, so the checks made from them are in place before any code runs.
struct PublishedSum {
  std::string_view LogName;  // the file it belongs to, so the table cannot slip out of order
  std::string_view Sha1;     // 40 lowercase hex digits
  std::uint64_t Size;        // in bytes
};

namespace manifest {

constexpr auto FirstGroupSums(const PublishedSum& jinputNatives, const PublishedSum& lwjglNatives) {
  return std::to_array<PublishedSum>({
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
      jinputNatives,
      {"jutils-1.0.0.jar", "e12fe1fda814bd348c1579329c86943d2cd3c6a6", 7508},
      {"jopt-simple-4.5.jar", "6065cc95c661255349c1d0756657be17c29a4fd3", 61311},
      {"commons-lang3-3.1.jar", "905075e6c80f206bbe6cf1e809d2caa69f420c76", 315805},
      {"bcprov-jdk15on-1.47.jar", "b6f5d9926b0afbde9f4dbe3db88c5247be7794bb", 1997327},
      {"lwjgl-2.9.0.jar", "5654d06e61a1bba7ae1e7f5233e1106be64c91cd", 994633},
      lwjglNatives,
      {"lwjgl_util-2.9.0.jar", "a778846b64008fc7f48ead2377f034e547991699", 173360},
      {"1.6.2.jar", "b6cb68afde1d9cf4a20cbf27fa90d0828bf440a4", 4731988},
  });
}

// True when sums has one entry for each file of the first group, in the same order, with a sum
// that reads as SHA-1: the two tables are matched by position.
template <std::size_t Files, std::size_t Sums>
constexpr bool SumsMatch(const std::array<GameFile, Files>& files,
                         const std::array<PublishedSum, Sums>& sums) {
  if (Sums != NativesFirstIndex || Files < Sums) return false;
  for (std::size_t i = 0; i < Sums; ++i)
    if (LogNameOf(files[i].Stored) != sums[i].LogName || !platform::ParseSha1Hex(sums[i].Sha1))
      return false;
  return true;
}

}  // namespace manifest

inline constexpr auto WindowsPublishedSums =
    manifest::FirstGroupSums({"jinput-platform-2.0.5-natives-windows.jar",
                              "385ee093e01f587f30ee1c8a2ee7d408fd732e16", 155179},
                             {"lwjgl-platform-2.9.0-natives-windows.jar",
                              "3f11873dc8e84c854ec7c5a8fd2e869f8aaef764", 609967});
inline constexpr auto LinuxPublishedSums = manifest::FirstGroupSums(
    {"jinput-platform-2.0.5-natives-linux.jar", "7ff832a6eb9ab6a767f1ade2b548092d0fa64795", 10362},
    {"lwjgl-platform-2.9.0-natives-linux.jar", "2ba5dcb11048147f1a74eff2deb192c001321f77", 569061});

static_assert(manifest::SumsMatch(WindowsGameFiles, WindowsPublishedSums),
              "the Windows sums must follow the Windows files");
static_assert(manifest::SumsMatch(LinuxGameFiles, LinuxPublishedSums),
              "the Linux sums must follow the Linux files");

// This system's list, chosen once here: everything else reads GameFiles.
#ifdef _WIN32
inline constexpr const auto& GameFiles = WindowsGameFiles;
inline constexpr const auto& PublishedSums = WindowsPublishedSums;
#else
inline constexpr const auto& GameFiles = LinuxGameFiles;
inline constexpr const auto& PublishedSums = LinuxPublishedSums;
#endif
inline constexpr int GameFilesCount = static_cast<int>(GameFiles.size());

// True for an entry taken out of a natives archive rather than fetched.
constexpr bool IsUnpacked(int index) {
  return GameFiles.at(index).Source == GameFileSource::NativesArchive;
}

// The bases of the two groups' URLs, as the build gives them: "http://host[:port]/path/". The
// settings may name others (download/DownloadSettings.h). A build made for no file server has
// placeholders under the reserved "invalid" domain (IsPlaceholderBaseUrl).
extern const std::string_view GameFilesBaseUrl;
extern const std::string_view NativesBaseUrl;

// The folders of a file server that hold the two groups, below the server's own address: a
// build for a server takes that address followed by these as its bases, and a mirror of the
// game files is laid out so.
inline constexpr std::string_view GameFilesServerFolder = "Minecraft.Download/";
inline constexpr std::string_view NativesServerFolder = "Snapshots/natives/";

// The URL of entry index, which the servers give: its server's base followed by the stored
// text as stored, backslashes included (the HTTP client turns them into "/").
std::string GameFileUrl(int index, std::string_view gameFilesBaseUrl,
                        std::string_view nativesBaseUrl);

// Where entry index is saved: gameDir/<stored text> for the first group, the natives folder
// of version (game/GameFolderLayout.h) followed by the file name for the second, with this
// system's separators.
std::string GameFileLocalPath(int index, const std::string& gameDir, const std::string& version);

// The folders to create before saving an entry of the first group, outermost first, from the
// first level below gameDir up to the file's own folder; gameDir itself is never among them.
// Empty for the natives, whose one folder the download makes when their group begins.
std::vector<std::string> GameFileFolders(int index, const std::string& gameDir);

// The name the log shows: the stored text after its last "\".
std::string_view GameFileLogName(int index);
