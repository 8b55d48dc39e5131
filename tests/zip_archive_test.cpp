// Reading one member out of a zip archive held in memory: the members a natives archive
// carries, and every way an archive from the network can be damaged or lie about itself.
// Under AddressSanitizer the archives sit in buffers of their exact size, so any read past
// the end is caught.

#include "download/ZipArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "download/DownloadTexts.h"
#include "tests/TestSupport.h"
#include "tests/TestZip.h"

namespace {

using testzip::Member;
using testzip::Put16;
using testzip::Put32;
namespace entry = testzip::entry;
namespace end = testzip::end;

constexpr std::size_t Limit = 16 << 20;

// Bytes that deflate cannot shrink, like the code of a native library.
std::string Mixed(std::size_t size, std::uint32_t seed) {
  return testsupport::MixedBytes(size, seed);
}

std::string Repetitive(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "org/lwjgl/opengl/GL11.class ";
  return text.substr(0, size);
}

// The bytes in a heap block of exactly their size, so that a read past them is caught.
class ExactBuffer {
 public:
  explicit ExactBuffer(const std::string& bytes)
      : Size_(bytes.size()), Bytes_(new char[bytes.size() > 0 ? bytes.size() : 1]) {
    std::copy(bytes.begin(), bytes.end(), Bytes_.get());
  }
  std::string_view View() const { return {Bytes_.get(), Size_}; }

 private:
  std::size_t Size_;
  std::unique_ptr<char[]> Bytes_;
};

// The member's bytes, or the reason it could not be had.
struct Outcome {
  bool Ok = false;
  std::string Content;  // when Ok
  std::string Reason;   // when not
};

Outcome ExtractFrom(const std::string& archive, const std::string& name,
                    std::size_t limit = Limit) {
  const ExactBuffer buffer(archive);
  Outcome outcome;
  try {
    const ZipArchive zip(buffer.View());
    const ZipEntry* found = zip.Find(name);
    if (found == nullptr) {
      outcome.Reason = "no member " + name;
      return outcome;
    }
    outcome.Content = zip.Extract(*found, limit);
    outcome.Ok = true;
  } catch (const std::runtime_error& error) {
    outcome.Reason = error.what();
  }
  return outcome;
}

const std::vector<Member>& NativesArchive() {
  static const std::vector<Member> members = {
      {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nCreated-By: 1.6.0 (Sun)\r\n\r\n", false},
      {"lwjgl.dll", Repetitive(70'000)},
      {"empty.dll", "", false},
      {"OpenAL32.dll", Mixed(40'000, 7)},
      {"jinput-raw.dll", Mixed(1'000, 9), false},
  };
  return members;
}

}  // namespace

TEST(ZipArchive, ExtractsEachMemberStoredOrDeflatedByItsExactName) {
  const std::string archive = testzip::Archive(NativesArchive());
  for (const Member& member : NativesArchive()) {
    SCOPED_TRACE(member.Name);
    const Outcome outcome = ExtractFrom(archive, member.Name);
    ASSERT_TRUE(outcome.Ok) << outcome.Reason;
    EXPECT_EQ(outcome.Content, member.Content);
  }
  // Names are matched byte for byte: no folder is looked into, no case is folded.
  const ExactBuffer buffer(archive);
  const ZipArchive zip(buffer.View());
  for (const char* absent : {"LWJGL.DLL", "lwjgl.dl", "lwjgl.dll ", "MANIFEST.MF", "", "x.dll"})
    EXPECT_EQ(zip.Find(absent), nullptr) << absent;
}

TEST(ZipArchive, ReadsTheArchiveAndHandsTheMemberOnInBoundedPieces) {
  // Members larger than any piece, stored and deflated, read through a reader that notes what
  // is asked of it: no read, and no piece handed on, may take the archive or the member whole.
  const std::vector<Member> members = {{"stored.dll", Mixed(3 << 20, 5), false},
                                       {"deflated.dll", Repetitive(3 << 20)}};
  const std::string archive = testzip::Archive(members);
  std::size_t largestRead = 0;
  std::uint64_t bytesRead = 0;
  const ZipArchive zip(archive.size(), [&](std::uint64_t offset, char* buffer, std::size_t length) {
    largestRead = std::max(largestRead, length);
    const std::string_view piece = std::string_view(archive).substr(offset, length);
    std::copy(piece.begin(), piece.end(), buffer);
    bytesRead += piece.size();
    return piece.size();
  });
  // The end record with the longest comment a zip may carry is the largest read there is.
  const std::size_t mostAtOnce = std::max<std::size_t>(ZipArchive::PieceSize, 22 + 0xFFFF);
  for (const Member& member : members) {
    SCOPED_TRACE(member.Name);
    const ZipEntry* entry = zip.Find(member.Name);
    ASSERT_NE(entry, nullptr);
    std::string content;
    std::size_t largestPiece = 0;
    zip.Extract(*entry, Limit, [&](std::string_view piece) {
      largestPiece = std::max(largestPiece, piece.size());
      content += piece;
    });
    EXPECT_TRUE(content == member.Content);
    EXPECT_LE(largestPiece, ZipArchive::PieceSize);
  }
  EXPECT_LE(largestRead, mostAtOnce);
  // Each member's data read once, and little besides.
  EXPECT_LT(bytesRead, archive.size() + mostAtOnce);
}

TEST(ZipArchive, FindsTheDirectoryBehindAnArchiveComment) {
  // A comment that itself holds the end record's signature must not be taken for it.
  const std::string comment = std::string("PK\x05\x06", 4) + std::string(30, 'c');
  const std::string archive = testzip::Archive(NativesArchive(), comment);
  const Outcome outcome = ExtractFrom(archive, "OpenAL32.dll");
  ASSERT_TRUE(outcome.Ok) << outcome.Reason;
  EXPECT_EQ(outcome.Content, NativesArchive()[3].Content);
}

namespace {

// An archive of one member, damaged by Damage; extracting "lwjgl.dll" must fail with Reason.
struct Damaged {
  const char* Name;
  std::function<void(std::string&)> Damage;
  std::string Reason;
  // Made when the row runs: every test program registers every row at its start.
  std::function<std::string()> Content = [] { return Repetitive(5'000); };
  bool Deflate = true;
};

void PrintTo(const Damaged& row, std::ostream* out) { *out << row.Name; }

// The member's name as the reasons quote it.
const std::string Dll = "«lwjgl.dll»";

std::size_t Directory(const std::string& a) { return testzip::DirectoryAt(a); }
std::size_t EndRecord(const std::string& a) { return testzip::EndRecordAt(a); }

class DamagedArchive : public ::testing::TestWithParam<Damaged> {};

}  // namespace

TEST_P(DamagedArchive, IsRefusedWithTheReason) {
  const Damaged& row = GetParam();
  std::string archive = testzip::Archive({{"lwjgl.dll", row.Content(), row.Deflate}});
  row.Damage(archive);
  const Outcome outcome = ExtractFrom(archive, "lwjgl.dll");
  EXPECT_FALSE(outcome.Ok);
  EXPECT_NE(outcome.Reason.find(row.Reason), std::string::npos) << outcome.Reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedArchive,
    ::testing::Values(
        Damaged{"Empty", [](std::string& a) { a.clear(); }, NoZipDirectoryReason},
        Damaged{"NotAnArchive", [](std::string& a) { a = std::string(100, 'x'); },
                NoZipDirectoryReason},
        Damaged{"CutShortAtTheEnd", [](std::string& a) { a.pop_back(); },
                NoZipDirectoryReason},
        Damaged{"CutShortAtTheStart", [](std::string& a) { a.erase(0, 40); },
                DirectoryOutsideReason},
        Damaged{"DirectoryOffsetPastTheEnd",
                [](std::string& a) { Put32(a, EndRecord(a) + end::DirectoryOffset, 0x7FFFFFF0); },
                DirectoryOutsideReason},
        Damaged{"DirectorySizeTooLarge",
                [](std::string& a) { Put32(a, EndRecord(a) + end::DirectorySize, 0xFFFFFF00); },
                DirectoryOutsideReason},
        Damaged{"MoreEntriesThanTheDirectoryHolds",
                [](std::string& a) {
                  Put16(a, EndRecord(a) + end::Count, 2);
                  Put16(a, EndRecord(a) + end::CountOnDisk, 2);
                },
                DirectoryEntryDamagedText(2)},
        Damaged{"NameLongerThanTheDirectory",
                [](std::string& a) { Put16(a, Directory(a) + entry::NameSize, 0xFFFF); },
                DirectoryEntryOverrunText(1)},
        Damaged{"MemberOffsetIntoTheMiddle",
                [](std::string& a) { Put32(a, Directory(a) + entry::LocalHeaderOffset, 7); },
                NoMemberHeaderText(Dll)},
        Damaged{
            "MemberOffsetPastTheEnd",
            [](std::string& a) { Put32(a, Directory(a) + entry::LocalHeaderOffset, 0xFFFFFFF0); },
            NoMemberHeaderText(Dll)},
        Damaged{"MemberHeaderNamesAnother",
                [](std::string& a) { a[testzip::LocalHeaderSize] = 'X'; },
                MemberHeaderMismatchText(Dll)},
        Damaged{"CompressedSizePastTheDirectory",
                [](std::string& a) { Put32(a, Directory(a) + entry::CompressedSize, 0x10000000); },
                MemberDataOverrunText(Dll)},
        Damaged{"DeflateBomb", [](std::string& a) { Put32(a, Directory(a) + entry::Size, 1'000); },
                InflatesToMoreText(Dll, 1'000),
                [] { return std::string(8 << 20, '\0'); }},
        Damaged{"DeclaresMoreThanItInflatesTo",
                [](std::string& a) { Put32(a, Directory(a) + entry::Size, 5'001); },
                InflatesToLessText(Dll, 5'000, 5'001)},
        Damaged{"DeclaresMoreThanAllowed",
                [](std::string& a) { Put32(a, Directory(a) + entry::Size, 0xFFFFFF00); },
                MemberTooLargeText(Dll, 0xFFFFFF00, Limit)},
        Damaged{"DamagedDeflateData",
                // Block type 3 does not exist.
                [](std::string& a) { a[testzip::LocalHeaderSize + 9] = '\xFF'; },
                DeflateDamagedText(Dll)},
        Damaged{"DeflateDataCutShort",
                [](std::string& a) {
                  const std::size_t at = Directory(a) + entry::CompressedSize;
                  Put32(a, at, testzip::Get32(a, at) / 2);
                },
                DeflateCutShortText(Dll)},
        Damaged{"WrongCrc",
                [](std::string& a) {
                  const std::size_t at = Directory(a) + entry::Crc;
                  Put32(a, at, testzip::Get32(a, at) ^ 1);
                },
                CrcFailedText(Dll)},
        Damaged{"StoredSizesDiffer",
                [](std::string& a) { Put32(a, Directory(a) + entry::Size, 4'000); },
                StoredSizeMismatchText(Dll, 5'000, 4'000), [] { return Repetitive(5'000); }, false},
        Damaged{"UnsupportedMethod",
                [](std::string& a) { Put16(a, Directory(a) + entry::Method, 12); },
                MemberMethodText(Dll, 12)},
        Damaged{"Encrypted", [](std::string& a) { Put16(a, Directory(a) + entry::Flags, 1); },
                MemberEncryptedText(Dll)},
        Damaged{"Zip64",
                [](std::string& a) {
                  Put16(a, EndRecord(a) + end::Count, 0xFFFF);
                  Put16(a, EndRecord(a) + end::CountOnDisk, 0xFFFF);
                },
                Zip64ArchiveReason},
        Damaged{"SeveralDisks", [](std::string& a) { Put16(a, EndRecord(a) + end::Disk, 1); },
                SeveralDisksReason},
        Damaged{"MissingMember",
                [](std::string& a) { a = testzip::Archive({{"lwjgl64.dll", "x"}}); },
                "no member lwjgl.dll"}),
    [](const ::testing::TestParamInfo<Damaged>& info) { return std::string(info.param.Name); });

TEST(ZipArchive, NoDamageToAnyByteOrCutReadsOutsideTheArchiveOrGivesOtherBytes) {
  // Every byte of a small archive changed in turn, and every length it could be cut to: each
  // either still gives the members' own bytes or is refused with a reason.
  const std::vector<Member> members = {{"a.dll", Repetitive(300)}, {"b.dll", "stored", false}};
  const std::string archive = testzip::Archive(members);
  const auto check = [&](const std::string& damaged, const std::string& what) {
    for (const Member& member : members) {
      const Outcome outcome = ExtractFrom(damaged, member.Name);
      if (outcome.Ok)
        ASSERT_EQ(outcome.Content, member.Content) << what;
      else
        ASSERT_FALSE(outcome.Reason.empty()) << what;
    }
  };
  for (std::size_t at = 0; at < archive.size(); ++at) {
    for (const unsigned char value : {0x00, 0x7F, 0xFF}) {
      std::string damaged = archive;
      if (static_cast<unsigned char>(damaged[at]) == value) continue;
      damaged[at] = static_cast<char>(value);
      check(damaged, "byte " + std::to_string(at) + " set to " + std::to_string(value));
    }
  }
  for (std::size_t length = 0; length < archive.size(); ++length)
    check(archive.substr(0, length), "cut to " + std::to_string(length));
}
