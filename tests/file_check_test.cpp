// Checking a fetched game file before it is kept: a sum and a size for the libraries and the
// client, the natives archive's own member for a native library, and what is said when they
// differ.

#include "download/FileCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "download/DownloadSettings.h"
#include "download/DownloadTexts.h"
#include "platform/PlatformTexts.h"
#include "tests/TestGameFiles.h"
#include "tests/TestSupport.h"
#include "tests/TestZip.h"

namespace fs = std::filesystem;

namespace {

constexpr int Argo = 0, JinputArchive = JinputNativesArchive, LwjglArchive = LwjglNativesArchive,
              Client = ClientIndex;
constexpr int JinputDx8 = 19, OpenAl32 = 21, OpenAl64 = 22, Lwjgl = 23;

std::string NativeBytes(int index) {
  return "native library " + std::string(GameFileLogName(index)) + std::string(300, 'x');
}

// The whole outcome of one file: "" when it may be kept, else the reason it is refused.
// body arrives in pieces of pieceSize bytes (all at once for 0).
std::string Check(int index, const FileCheck& check, const std::string& gameDir,
                  const std::string& body, std::size_t pieceSize = 0) {
  try {
    FileVerifier verifier(index, check, gameDir, "1.6.2");
    const std::size_t step = pieceSize == 0 ? std::max<std::size_t>(body.size(), 1) : pieceSize;
    for (std::size_t at = 0; at < body.size(); at += step)
      verifier.Received(std::string_view(body).substr(at, step));
    verifier.Verify();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

class FileCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameDir = testsupport::TextOf(Scratch.Root() / ".minecraft");
    fs::create_directories(testsupport::PathOf(GameDir));
  }

  fs::path PathOf(int index) const {
    return testsupport::PathOf(GameFileLocalPath(index, GameDir, "1.6.2"));
  }

  // Saves bytes where entry index lies in the game folder.
  void Place(int index, const std::string& bytes) { testsupport::WriteFile(PathOf(index), bytes); }

  // Both natives archives in the game folder, as a run has them after their own checks.
  void PlaceNativesArchives() {
    for (int archive : {JinputArchive, LwjglArchive})
      Place(archive, testfiles::NativesArchive(archive, NativeBytes));
  }

  testsupport::ScratchFolder Scratch;
  std::string GameDir;
};

FileCheck SumAndSize(const std::string& bytes) { return testfiles::CheckOf(Argo, bytes); }

FileCheck SumOnly(const platform::Sha1Digest& sum) {
  FileCheck check;
  check.Sha1Sum = sum;
  return check;
}

FileCheck FromArchive(int archive) {
  FileCheck check;
  check.ArchiveIndex = archive;
  return check;
}

}  // namespace

TEST_F(FileCheckTest, TheRightFilePassesWhateverPiecesItArrivesIn) {
  PlaceNativesArchives();
  const std::string library(200'000, 'L');
  struct Row {
    const char* Name;
    int Index;
    FileCheck Check;
    std::string Body;
  };
  const std::vector<Row> rows = {
      {"sum and size", Argo, SumAndSize(library), library},
      {"an empty file", Argo, SumAndSize(""), ""},
      {"the client by its sum alone", Client, SumOnly(testsupport::Sha1Of(library)), library},
      {"no check at all", Argo, FileCheck{}, "anything"},
      {"a jinput native", JinputDx8, FromArchive(JinputArchive), NativeBytes(JinputDx8)},
      {"an lwjgl native", Lwjgl, FromArchive(LwjglArchive), NativeBytes(Lwjgl)},
  };
  for (const Row& row : rows) {
    for (std::size_t piece : {0, 1, 63, 65, 4096}) {
      EXPECT_EQ(Check(row.Index, row.Check, GameDir, row.Body, piece), "")
          << row.Name << ", pieces of " << piece;
    }
  }
}

TEST_F(FileCheckTest, AChangedFileIsRefusedNamingWhatDiffers) {
  PlaceNativesArchives();
  const std::string library(70'000, 'L');
  std::string changed = library;
  changed[12'345] = 'M';
  const std::string native = NativeBytes(OpenAl32);
  // Another library's bytes, as many as this one has.
  std::string otherNative = NativeBytes(OpenAl64);
  otherNative.resize(native.size(), 'x');
  const auto otherFrom =
      std::mismatch(native.begin(), native.end(), otherNative.begin()).first - native.begin();
  std::string changedNative = native;
  changedNative[17] ^= 1;
  const std::string sum = platform::Sha1Hex(testsupport::Sha1Of(library));
  // The names of this system's list; the check reads whichever archive an entry names.
  const std::string place =
      NativePlaceText(GameFileLogName(OpenAl32), GameFileLogName(LwjglArchive));
  struct Row {
    const char* Name;
    int Index;
    FileCheck Check;
    std::string Body, Reason;
  };
  const std::vector<Row> rows = {
      {"a changed byte", Argo, SumAndSize(library), changed,
       Sha1DiffersText(sum, platform::Sha1Hex(testsupport::Sha1Of(changed)))},
      {"a byte short", Argo, SumAndSize(library), library.substr(1),
       SizeDiffersText(70'000, 69'999)},
      {"a byte too many", Argo, SumAndSize(library), library + "!", SizeExceededText(70'000)},
      {"cut to nothing", Argo, SumAndSize(library), "", SizeDiffersText(70'000, 0)},
      {"the client without a size", Client, SumOnly(testsupport::Sha1Of(library)), library + "!",
       Sha1DiffersText(sum, platform::Sha1Hex(testsupport::Sha1Of(library + "!")))},
      {"a changed native", OpenAl32, FromArchive(LwjglArchive), changedNative,
       NativeBytesDifferText(place, 17)},
      {"a native a byte short", OpenAl32, FromArchive(LwjglArchive), native.substr(1),
       NativeSizeDiffersText(place, native.size(), native.size() - 1)},
      {"a native a byte too long", OpenAl32, FromArchive(LwjglArchive), native + "!",
       NativeSizeExceededText(place, native.size())},
      {"another native's bytes", OpenAl32, FromArchive(LwjglArchive), otherNative,
       NativeBytesDifferText(place, otherFrom)},
  };
  for (const Row& row : rows) {
    for (std::size_t piece : {0, 1000}) {
      EXPECT_EQ(Check(row.Index, row.Check, GameDir, row.Body, piece), row.Reason)
          << row.Name << ", pieces of " << piece;
    }
  }
}

TEST_F(FileCheckTest, ANativeLibraryWhoseArchiveCannotBeReadIsRefusedSayingSo) {
  const std::string jinput(GameFileLogName(JinputArchive));
  const std::string dx8(GameFileLogName(JinputDx8));
  const fs::path archivePath = PathOf(JinputArchive);
  std::string damagedCrc = testfiles::NativesArchive(JinputArchive, NativeBytes);
  {
    const std::size_t at = testzip::DirectoryAt(damagedCrc) + testzip::DirectoryEntrySize +
                           std::string("META-INF/MANIFEST.MF").size() + testzip::entry::Crc;
    testzip::Put32(damagedCrc, at, testzip::Get32(damagedCrc, at) ^ 1);
  }
  struct Row {
    const char* Name;
    std::function<void()> Prepare;
    std::string Reason;
  };
  const std::vector<Row> rows = {
      {"missing", [] {}, ArchiveMissingText(jinput)},
      {"no zip archive", [&] { Place(JinputArchive, "<html>Moved</html>"); },
       ArchiveDamagedText(jinput, NoZipDirectoryReason)},
      {"cut short",
       [&] {
         const std::string whole = testfiles::NativesArchive(JinputArchive, NativeBytes);
         Place(JinputArchive, whole.substr(0, whole.size() / 2));
       },
       ArchiveDamagedText(jinput, NoZipDirectoryReason)},
      {"member damaged", [&] { Place(JinputArchive, damagedCrc); },
       ArchiveDamagedText(jinput, CrcFailedText("«" + dx8 + "»"))},
      {"without the library",
       [&] {
         Place(JinputArchive, testzip::Archive({{"another-library", NativeBytes(JinputDx8)}}));
       },
       ArchiveLacksText(jinput, dx8)},
      {"a folder in its place", [&] { fs::create_directories(archivePath); },
       ArchiveMissingText(jinput)},
      {"larger than any natives archive",
       [&] {
         Place(JinputArchive, "");
         fs::resize_file(archivePath, MaxNativesArchiveSize + 1);
       },
       ArchiveUnreadableText(jinput, platform::ReadFailedText(testsupport::TextOf(archivePath),
                                                              platform::LargerThanAllowedReason(
                                                                  MaxNativesArchiveSize)))},
  };
  for (const Row& row : rows) {
    fs::remove_all(archivePath);
    row.Prepare();
    EXPECT_EQ(Check(JinputDx8, FromArchive(JinputArchive), GameDir, NativeBytes(JinputDx8)),
              row.Reason)
        << row.Name;
  }
}

TEST_F(FileCheckTest, PublishedChecksHoldEachFileToTheReleasesFiguresAndNativesToTheirArchive) {
  const FileChecks published = PublishedFileChecks();
  // The figures release 1.6.2 publishes, as its own metadata spells them.
  struct Published {
    int Index;
    const char* Sha1;
    std::uint64_t Size;
  };
  const Published files[] = {
      {Argo, "751761ce15a3e3aaf3fc75b9f013ff8f7b88a585", 74953},
      {JinputArchive,
       testfiles::NativesFetched ? "385ee093e01f587f30ee1c8a2ee7d408fd732e16"
                                 : "7ff832a6eb9ab6a767f1ade2b548092d0fa64795",
       testfiles::NativesFetched ? 155179u : 10362u},
      {17, "a778846b64008fc7f48ead2377f034e547991699", 173360},
      {Client, "b6cb68afde1d9cf4a20cbf27fa90d0828bf440a4", 4731988},
  };
  for (const Published& file : files) {
    SCOPED_TRACE(GameFileLogName(file.Index));
    // The right size with other bytes is refused by the sum, one byte more by the size, and
    // the sum is named as published.
    const std::string other(file.Size, 'x');
    EXPECT_EQ(Check(file.Index, published[file.Index], GameDir, other),
              Sha1DiffersText(file.Sha1, platform::Sha1Hex(testsupport::Sha1Of(other))));
    EXPECT_EQ(Check(file.Index, published[file.Index], GameDir, other + "x"),
              SizeExceededText(file.Size));
  }
  // Every file of the first group has both; no native library has either.
  for (int i = 0; i < GameFilesCount; ++i) {
    EXPECT_EQ(published[i].Sha1Sum.has_value(), i < NativesFirstIndex) << i;
    EXPECT_EQ(published[i].Size.has_value(), i < NativesFirstIndex) << i;
  }
  // A fetched native library is checked against the archive of its own library; an unpacked
  // one by its member's CRC as it leaves the archive, which itself was checked.
  const std::vector<std::optional<int>> archives =
      testfiles::NativesFetched
          ? std::vector<std::optional<int>>{JinputArchive, JinputArchive, LwjglArchive,
                                            LwjglArchive,  LwjglArchive,  LwjglArchive,
                                            JinputArchive, JinputArchive, JinputArchive}
          : std::vector<std::optional<int>>(6);
  std::vector<std::optional<int>> checkedAgainst;
  for (int i = NativesFirstIndex; i < GameFilesCount; ++i)
    checkedAgainst.push_back(published[i].ArchiveIndex);
  EXPECT_EQ(checkedAgainst, archives);
  // The checks the download's settings start from, and a run's without a setting of its own.
  EXPECT_EQ(GameFileChecks, published);
  EXPECT_EQ(testfiles::ChecksForRun(DownloadSettings{}), published);
}
