#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "download/Manifest.h"
#include "download/NativeArchive.h"
#include "platform/Sha1.h"

// What the bytes of one game file must be before the file may replace anything: the files come
// over plain HTTP and the game then runs them, so whoever sits on the way could swap them.
// Nothing set: any bytes pass.
struct FileCheck {
  std::optional<platform::Sha1Digest> Sha1Sum;  // of the whole file
  std::optional<std::uint64_t> Size;            // in bytes
  // For a native library: the manifest entry whose archive holds the same bytes at its root,
  // under the library's own file name. The archive is read where that entry is saved, so it
  // must have been fetched, and passed its own check, earlier in the run.
  std::optional<int> ArchiveIndex;

  friend bool operator==(const FileCheck&, const FileCheck&) = default;
};

// A check for each entry, in manifest order.
using FileChecks = std::array<FileCheck, GameFilesCount>;

// What a file published with sum must be: that SHA-1 and that size.
constexpr FileCheck PublishedCheck(const PublishedSum& sum) {
  return FileCheck{platform::ParseSha1Hex(sum.Sha1), sum.Size, std::nullopt};
}

// The published sums and sizes for the first group; each fetched native library against its
// archive. An unpacked one needs none: its archive was checked, and its member's CRC is.
constexpr FileChecks PublishedFileChecks() {
  FileChecks checks{};
  for (int index = 0; index < NativesFirstIndex; ++index)
    checks[index] = PublishedCheck(PublishedSums[index]);
  for (int index = NativesFirstIndex; index < GameFilesCount; ++index)
    if (GameFiles[index].Source == GameFileSource::NativesServer)
      checks[index].ArchiveIndex = GameFiles[index].Archive;
  return checks;
}

// The checks the download's settings start from (download/DownloadSettings.h): the published
// ones, a constant of the build (download/PublishedChecks.cpp). A run with other files to check
// takes them in its DownloadSettings::Checks.
extern const FileChecks GameFileChecks;

// Follows the bytes of one fetched file as they arrive and says, once all are in, whether they
// are the expected ones. Every refusal is a platform::LauncherError whose message, fit to be shown,
// names what differs.
class FileVerifier {
 public:
  // For entry index of a run into gameDir with version selected. A native library's archive
  // is read here, before the library is fetched: when it is missing, cannot be read or holds
  // no such library, the library cannot be checked and is refused at once.
  FileVerifier(int index, const FileCheck& check, const std::string& gameDir,
               const std::string& version);
  // For a file whose check names no archive (a sum, a size, or nothing).
  explicit FileVerifier(const FileCheck& check);

  // Takes the next piece of the body. Refuses as soon as more bytes came than the file has,
  // so an endless body is not taken in whole.
  void Received(std::string_view piece);

  // Refuses the body, once all of it has been received, when it is not the expected file:
  // another size, another SHA-1 (both named, expected and received), other bytes than the
  // archive's.
  void Verify() const;

  // The most bytes the file may have, when its check knows ahead.
  std::optional<std::uint64_t> MostBytes() const { return MostBytes_; }

 private:
  FileCheck Check_;
  std::optional<platform::Sha1> Sum_;       // only for a check that has a sum
  std::optional<std::uint64_t> MostBytes_;  // the size the file must have, when known ahead
  std::uint64_t Received_ = 0;
  std::optional<std::string> Native_;             // the native library's bytes in its archive
  std::optional<std::uint64_t> FirstDifference_;  // from the native library's bytes
  std::string NativePlace_;                       // "<library> in <archive>", for the messages
};
