#include "download/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "download/DownloadTexts.h"

namespace {

// Record signatures and fixed sizes of the zip format.
constexpr std::uint32_t EndRecordSignature = 0x06054b50;
constexpr std::uint32_t DirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t DirectoryEntrySize = 46;
constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t MaxCommentSize = 0xFFFF;
// A count or offset at its largest value means the real one is in a ZIP64 record.
constexpr std::uint16_t Zip64Count = 0xFFFF;
constexpr std::uint32_t Zip64Value = 0xFFFFFFFF;

// Where the fields the reader needs lie, from the start of their record.
namespace end_record {
constexpr std::size_t Disk = 4, DirectoryDisk = 6, CountOnDisk = 8, Count = 10, DirectorySize = 12,
                      DirectoryOffset = 16, CommentSize = 20;
}
namespace directory_entry {
constexpr std::size_t Flags = 8, Method = 10, Crc32 = 16, CompressedSize = 20, Size = 24,
                      NameSize = 28, ExtraSize = 30, CommentSize = 32, LocalHeaderOffset = 42;
}
namespace local_header {
constexpr std::size_t NameSize = 26, ExtraSize = 28;
}

constexpr std::uint16_t EncryptedFlag = 1 << 0;
constexpr std::uint16_t StoredMethod = 0;
constexpr std::uint16_t DeflateMethod = 8;
constexpr int RawDeflateWindowBits = -15;  // negative: no zlib header, as in zip members

std::uint16_t Read16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Read16(bytes, at)) |
         static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16;
}

// True when the length bytes starting at offset lie inside a buffer of size bytes; written
// so that no sum can wrap around.
bool Fits(std::size_t size, std::uint64_t offset, std::uint64_t length) {
  return offset <= size && length <= size - offset;
}

[[noreturn]] void Fail(const std::string& reason) { throw std::runtime_error(reason); }

std::string Quoted(std::string_view name) {
  std::string quoted = "'";
  quoted += name;
  quoted += "'";
  return quoted;
}

// The end of central directory record: the last one whose comment reaches exactly to the end
// of the bytes, so that a signature inside a comment is not taken for it.
std::size_t FindEndRecord(std::string_view bytes) {
  if (bytes.size() >= EndRecordSize) {
    const std::size_t last = bytes.size() - EndRecordSize;
    const std::size_t first = last > MaxCommentSize ? last - MaxCommentSize : 0;
    for (std::size_t at = last + 1; at-- > first;) {
      if (Read32(bytes, at) == EndRecordSignature &&
          at + EndRecordSize + Read16(bytes, at + end_record::CommentSize) == bytes.size())
        return at;
    }
  }
  Fail(NoZipDirectoryReason);
}

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes) : Bytes_(bytes) {
  const std::size_t end = FindEndRecord(bytes);
  const std::uint16_t disk = Read16(bytes, end + end_record::Disk);
  const std::uint16_t directoryDisk = Read16(bytes, end + end_record::DirectoryDisk);
  const std::uint16_t countOnDisk = Read16(bytes, end + end_record::CountOnDisk);
  const std::uint16_t count = Read16(bytes, end + end_record::Count);
  const std::uint32_t directorySize = Read32(bytes, end + end_record::DirectorySize);
  const std::uint32_t directoryOffset = Read32(bytes, end + end_record::DirectoryOffset);
  if (count == Zip64Count || directorySize == Zip64Value || directoryOffset == Zip64Value)
    Fail(Zip64ArchiveReason);
  if (disk != 0 || directoryDisk != 0 || countOnDisk != count) Fail(SeveralDisksReason);
  if (!Fits(end, directoryOffset, directorySize)) Fail(DirectoryOutsideReason);
  CentralDirectoryOffset_ = directoryOffset;

  const std::size_t directoryEnd = std::size_t{directoryOffset} + directorySize;
  std::size_t at = directoryOffset;
  for (std::uint16_t index = 0; index < count; ++index) {
    if (!Fits(directoryEnd, at, DirectoryEntrySize) || Read32(bytes, at) != DirectoryEntrySignature)
      Fail(DirectoryEntryDamagedText(index + 1));
    const std::size_t nameSize = Read16(bytes, at + directory_entry::NameSize);
    const std::size_t variableSize = nameSize + Read16(bytes, at + directory_entry::ExtraSize) +
                                     Read16(bytes, at + directory_entry::CommentSize);
    if (!Fits(directoryEnd, at + DirectoryEntrySize, variableSize))
      Fail(DirectoryEntryOverrunText(index + 1));
    ZipEntry entry;
    entry.Flags = Read16(bytes, at + directory_entry::Flags);
    entry.Method = Read16(bytes, at + directory_entry::Method);
    entry.Crc32 = Read32(bytes, at + directory_entry::Crc32);
    entry.CompressedSize = Read32(bytes, at + directory_entry::CompressedSize);
    entry.Size = Read32(bytes, at + directory_entry::Size);
    entry.LocalHeaderOffset = Read32(bytes, at + directory_entry::LocalHeaderOffset);
    entry.Name = std::string(bytes.substr(at + DirectoryEntrySize, nameSize));
    Entries_.push_back(std::move(entry));
    at += DirectoryEntrySize + variableSize;
  }
}

const ZipEntry* ZipArchive::Find(std::string_view name) const {
  const auto found = std::find_if(Entries_.begin(), Entries_.end(),
                                  [name](const ZipEntry& entry) { return entry.Name == name; });
  return found == Entries_.end() ? nullptr : &*found;
}

std::string ZipArchive::Extract(const ZipEntry& entry, std::size_t maxSize) const {
  const std::string name = Quoted(entry.Name);
  if (entry.Size == Zip64Value || entry.CompressedSize == Zip64Value ||
      entry.LocalHeaderOffset == Zip64Value)
    Fail(Zip64MemberText(name));
  if (entry.Size > maxSize) Fail(MemberTooLargeText(name, entry.Size, maxSize));
  if ((entry.Flags & EncryptedFlag) != 0) Fail(MemberEncryptedText(name));
  if (entry.Method != StoredMethod && entry.Method != DeflateMethod)
    Fail(MemberMethodText(name, entry.Method));

  // The members' data all lies before the directory; the local header repeats the name, which
  // shows that the directory's offset really leads to this member.
  const std::size_t header = entry.LocalHeaderOffset;
  if (!Fits(CentralDirectoryOffset_, header, LocalHeaderSize) ||
      Read32(Bytes_, header) != LocalHeaderSignature)
    Fail(NoMemberHeaderText(name));
  const std::size_t nameSize = Read16(Bytes_, header + local_header::NameSize);
  const std::size_t extraSize = Read16(Bytes_, header + local_header::ExtraSize);
  if (!Fits(CentralDirectoryOffset_, header + LocalHeaderSize, nameSize + extraSize) ||
      Bytes_.substr(header + LocalHeaderSize, nameSize) != entry.Name)
    Fail(MemberHeaderMismatchText(name));
  const std::size_t dataStart = header + LocalHeaderSize + nameSize + extraSize;
  if (!Fits(CentralDirectoryOffset_, dataStart, entry.CompressedSize))
    Fail(MemberDataOverrunText(name));
  const std::string_view data = Bytes_.substr(dataStart, entry.CompressedSize);

  std::string content;
  if (entry.Method == StoredMethod) {
    if (entry.CompressedSize != entry.Size)
      Fail(StoredSizeMismatchText(name, entry.CompressedSize, entry.Size));
    content = std::string(data);
  } else {
    // One byte of room beyond the declared size: a stream that fills it inflates to more
    // than it declares, and inflation stops there however much more it would make.
    content.resize(std::size_t{entry.Size} + 1);
    z_stream stream{};
    if (inflateInit2(&stream, RawDeflateWindowBits) != Z_OK) Fail(InflateStartFailedText(name));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(content.data());
    stream.avail_out = static_cast<uInt>(content.size());
    int result = Z_OK;
    while (result == Z_OK) result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = stream.total_out;
    const std::string message = stream.msg != nullptr ? stream.msg : "";
    inflateEnd(&stream);
    if (produced > entry.Size) Fail(InflatesToMoreText(name, entry.Size));
    if (result == Z_DATA_ERROR) Fail(DeflateDamagedText(name, message));
    if (result == Z_MEM_ERROR) Fail(InflateNoMemoryText(name));
    if (result != Z_STREAM_END) Fail(DeflateCutShortText(name));
    if (produced < entry.Size) Fail(InflatesToLessText(name, produced, entry.Size));
    content.resize(produced);
  }
  const auto crc =
      crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  if (crc != entry.Crc32) Fail(CrcFailedText(name));
  return content;
}
