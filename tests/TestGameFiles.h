#pragma once

// A stand-in for the game files of this system's list that passes the download's checks the
// way the real set does: the two natives archives are real zip archives that hold the native
// libraries at their root, and every file of the first group has the check of its own bytes. Test
// servers serve such a set, and the tests hand its checks to the download in place of the published
// ones.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "download/DownloadSettings.h"
#include "download/FileCheck.h"
#include "download/HttpUrl.h"
#include "download/Manifest.h"
#include "platform/Sha1.h"
#include "tests/TestSupport.h"
#include "tests/TestZip.h"

namespace testfiles {

// What a run made with settings checks of every entry.
inline FileChecks ChecksForRun(const DownloadSettings& settings) {
  FileChecks checks{};
  for (int index = 0; index < GameFilesCount; ++index) checks[index] = settings.CheckOf(index);
  return checks;
}

// The request target the server sees for entry index: the URL's path with "/" separators.
inline std::string GameFileRequestTarget(int index, std::string_view gameFilesBaseUrl,
                                         std::string_view nativesBaseUrl) {
  return ParseHttpUrl(GameFileUrl(index, gameFilesBaseUrl, nativesBaseUrl)).Target;
}

// Whether this system's list fetches the native libraries from the natives server (Windows) or
// unpacks them from their archives (Linux).
inline constexpr bool NativesFetched =
    GameFiles[NativesFirstIndex].Source == GameFileSource::NativesServer;

// Where the servers keep each fetched entry of this system's list, below their base URLs, as
// the servers' operators lay their files out: written out here, not taken from the manifest,
// so that a slip in the manifest's texts shows as a request for a file no server has.
// Empty for an entry that is unpacked rather than fetched.
inline std::string ServerPath(int index) {
  const std::string system = NativesFetched ? "windows" : "linux";
  const std::vector<std::string> firstGroup = {
      "libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar",
      "libraries/com/google/code/gson/gson/2.2.2/gson-2.2.2.jar",
      "libraries/com/google/guava/guava/14.0/guava-14.0.jar",
      "libraries/com/paulscode/codecjorbis/20101023/codecjorbis-20101023.jar",
      "libraries/com/paulscode/codecwav/20101023/codecwav-20101023.jar",
      "libraries/com/paulscode/libraryjavasound/20101123/libraryjavasound-20101123.jar",
      "libraries/com/paulscode/librarylwjglopenal/20100824/librarylwjglopenal-20100824.jar",
      "libraries/com/paulscode/soundsystem/20120107/soundsystem-20120107.jar",
      "libraries/commons-io/commons-io/2.4/commons-io-2.4.jar",
      "libraries/net/java/jinput/jinput/2.0.5/jinput-2.0.5.jar",
      "libraries/net/java/jinput/jinput-platform/2.0.5/jinput-platform-2.0.5-natives-" + system +
          ".jar",
      "libraries/net/java/jutils/jutils/1.0.0/jutils-1.0.0.jar",
      "libraries/net/sf/jopt-simple/jopt-simple/4.5/jopt-simple-4.5.jar",
      "libraries/org/apache/commons/commons-lang3/3.1/commons-lang3-3.1.jar",
      "libraries/org/bouncycastle/bcprov-jdk15on/1.47/bcprov-jdk15on-1.47.jar",
      "libraries/org/lwjgl/lwjgl/lwjgl/2.9.0/lwjgl-2.9.0.jar",
      "libraries/org/lwjgl/lwjgl/lwjgl-platform/2.9.0/lwjgl-platform-2.9.0-natives-" + system +
          ".jar",
      "libraries/org/lwjgl/lwjgl/lwjgl_util/2.9.0/lwjgl_util-2.9.0.jar",
      "versions/1.6.2/1.6.2.jar",
  };
  const std::vector<std::string> windowsNatives = {
      "jinput-dx8.dll", "jinput-dx8_64.dll", "OpenAL32.dll",      "OpenAL64.dll",     "lwjgl.dll",
      "lwjgl64.dll",    "jinput-raw.dll",    "jinput-raw_64.dll", "jinput-wintab.dll"};
  if (index < NativesFirstIndex) return firstGroup.at(static_cast<std::size_t>(index));
  if (!NativesFetched) return {};
  return windowsNatives.at(static_cast<std::size_t>(index - NativesFirstIndex));
}

// The request target of a fetched entry on servers whose base URLs end in the folders the
// build's servers have: "/Minecraft.Download/" for the first group, "/Snapshots/natives/" for
// the natives.
inline std::string ServerTarget(int index) {
  return (index < NativesFirstIndex ? "/Minecraft.Download/" : "/Snapshots/natives/") +
         ServerPath(index);
}

// True for the entries of a system's list that are natives archives.
template <std::size_t Count>
bool IsNativesArchiveOf(const std::array<GameFile, Count>& list, int index) {
  for (std::size_t native = NativesFirstIndex; native < Count; ++native)
    if (list[native].Archive == index) return true;
  return false;
}

inline bool IsNativesArchive(int index) { return IsNativesArchiveOf(GameFiles, index); }

// The natives archive at archiveIndex of a system's list: each native library it holds,
// deflated as a Java archive tool would, with the bytes nativeBytes gives, then a stored filler
// member of fillerSize bytes that brings the archive to the size a test wants.
template <std::size_t Count>
std::string NativesArchiveOf(const std::array<GameFile, Count>& list, int archiveIndex,
                             const std::function<std::string(int)>& nativeBytes,
                             const std::string& filler = "") {
  std::vector<testzip::Member> members = {
      {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n", false}};
  for (std::size_t native = NativesFirstIndex; native < Count; ++native)
    if (list[native].Archive == archiveIndex)
      members.push_back({std::string(list[native].Stored), nativeBytes(static_cast<int>(native))});
  if (!filler.empty()) members.push_back({"filler.bin", filler, false});
  return testzip::Archive(members);
}

inline std::string NativesArchive(int archiveIndex,
                                  const std::function<std::string(int)>& nativeBytes,
                                  const std::string& filler = "") {
  return NativesArchiveOf(GameFiles, archiveIndex, nativeBytes, filler);
}

// What entry index must be when bytes are what the test serves for it: their own sum and size
// for the first group; for a fetched native library, the same bytes as its archive holds; an
// unpacked one is not checked but by its archive.
inline FileCheck CheckOf(int index, std::string_view bytes) {
  FileCheck check;
  if (index < NativesFirstIndex) {
    check.Sha1Sum = testsupport::Sha1Of(bytes);
    check.Size = bytes.size();
  } else if (!IsUnpacked(index)) {
    check.ArchiveIndex = GameFiles[index].Archive;
  }
  return check;
}

// size bytes that differ from file to file and that no compression shrinks.
inline std::string MirrorBytes(int index, std::size_t size) {
  return testsupport::MixedBytes(size,
                                 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1));
}

// size bytes of a native library: a block that differs from library to library, over and
// over, so that an archive of several of them stays small, as code compresses well.
inline std::string NativeMirrorBytes(int index, std::size_t size) {
  constexpr std::size_t BlockSize = 4096;
  const std::string block = MirrorBytes(index, BlockSize);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes.append(block, 0, std::min(BlockSize, size - bytes.size()));
  return bytes;
}

// The file of entry index of a system's list in a mirror whose entries have sizeOf(index)
// bytes: bytes that differ from file to file, but for the two natives archives, which are zip
// archives that hold their native libraries, with a filler member that brings each to about
// sizeOf(index). The same on every call, on every system, so that a program started by a test
// can know the mirror's checks as well as the test that serves it.
template <std::size_t Count>
std::string MirrorFileOf(const std::array<GameFile, Count>& list, int index,
                         const std::function<std::size_t(int)>& sizeOf) {
  const auto nativeBytes = [&](int native) { return NativeMirrorBytes(native, sizeOf(native)); };
  if (IsNativesArchiveOf(list, index)) {
    const std::size_t bare = NativesArchiveOf(list, index, nativeBytes).size();
    const std::size_t fillerSize = sizeOf(index) > bare ? sizeOf(index) - bare : 0;
    return NativesArchiveOf(list, index, nativeBytes, MirrorBytes(index, fillerSize));
  }
  if (index >= NativesFirstIndex) return nativeBytes(index);
  return MirrorBytes(index, sizeOf(index));
}

inline std::string MirrorFile(int index, const std::function<std::size_t(int)>& sizeOf) {
  return MirrorFileOf(GameFiles, index, sizeOf);
}

// The checks the files of that mirror pass.
inline FileChecks MirrorChecks(const std::function<std::size_t(int)>& sizeOf) {
  FileChecks checks;
  for (int index = 0; index < GameFilesCount; ++index)
    checks[index] = CheckOf(index, MirrorFile(index, sizeOf));
  return checks;
}

}  // namespace testfiles
