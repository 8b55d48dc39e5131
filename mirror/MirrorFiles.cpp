/*
 * Turns the launcher's two lists of game files into the one list a mirror must hold. AddFirstGroup
 * runs for Windows and then for Linux, pairing each entry with the sum at the same index and
 * passing over paths already added. The native libraries come last, because each records the
 * position of its archive among the entries made before.
 */
#include "mirror/MirrorFiles.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::string_view LibrariesFolder = "libraries\\";
constexpr std::string_view ClientName = "client.jar";

std::string WithSlashes(std::string_view stored) {
  std::string path(stored);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

template <std::size_t Count>
void AddFirstGroup(std::vector<MirrorFile>& files, const std::array<GameFile, Count>& list,
                   const FirstGroupSums& sums) {
  for (int index = 0; index < NativesFirstIndex; ++index) {
    const std::string_view stored = list[index].Stored;
    const PublishedSum& sum = sums[index];
    // List and sums are matched by index alone. Without this test, an entry moved in only one of
    // them would have its file checked against another file's sum.
    if (manifest::LogNameOf(stored) != sum.LogName)
      throw std::logic_error("the sum of " + std::string(sum.LogName) + " stands at " +
                             std::string(stored));
    // Both systems share all but their natives archives.
    const std::string path = std::string(GameFilesServerFolder) + WithSlashes(stored);
    // Only the path is compared, so a shared file keeps the sum from the Windows call, which comes
    // first.
    if (std::any_of(files.begin(), files.end(),
                    [&](const MirrorFile& file) { return file.Path == path; }))
      continue;
    MirrorFile file;
    file.Path = path;
    file.Name = sum.LogName;
    file.Check = PublishedCheck(sum);
    if (index == ClientIndex) {
      file.From = Upstream::Client;
      file.UpstreamPath = std::string(sum.Sha1) + "/" + std::string(ClientName);
    } else {
      // Cuts the prefix by its length without comparing it, so each entry but the client must
      // begin with it: "libraries\org\x.jar" becomes "org/x.jar".
      file.UpstreamPath = WithSlashes(stored.substr(LibrariesFolder.size()));
    }
    files.push_back(std::move(file));
  }
}

}  // namespace

std::vector<MirrorFile> MirrorFiles(const FirstGroupSums& windowsSums,
                                    const FirstGroupSums& linuxSums) {
  std::vector<MirrorFile> files;
  AddFirstGroup(files, WindowsGameFiles, windowsSums);
  AddFirstGroup(files, LinuxGameFiles, linuxSums);
  // The natives server's files: the Windows libraries, each out of its archive at its root.
  for (std::size_t index = NativesFirstIndex; index < WindowsGameFiles.size(); ++index) {
    const GameFile& native = WindowsGameFiles[index];
    if (native.Source != GameFileSource::NativesServer) continue;
    const std::string archivePath =
        std::string(GameFilesServerFolder) + WithSlashes(WindowsGameFiles[native.Archive].Stored);
    const auto archive = std::find_if(files.begin(), files.end(), [&](const MirrorFile& file) {
      return file.Path == archivePath;
    });
    MirrorFile file;
    file.Path = std::string(NativesServerFolder) + std::string(native.Stored);
    file.Name = native.Stored;
    // An index rather than the iterator is kept: push_back may move the elements, but entries are
    // only added at the end, so positions hold.
    file.Archive = static_cast<int>(archive - files.begin());
    files.push_back(std::move(file));
  }
  return files;
}

std::vector<MirrorFile> PublishedMirrorFiles() {
  return MirrorFiles(WindowsPublishedSums, LinuxPublishedSums);
}
