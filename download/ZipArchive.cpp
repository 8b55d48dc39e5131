/*
 * Reads zip archives through a function that delivers ranges of bytes, so an archive need not lie
 * in memory whole. The constructor finds the end record in the last bytes, loads the central
 * directory it points to and turns that into entries; Find picks an entry by name, and Extract
 * follows it to its local header and then to its data. The directory's offset, kept by the
 * constructor, is the limit that the header and data ranges are held to later. Damage found in the
 * archive is thrown as ZipDamaged. A member's CRC is known only after its last piece, so what a
 * receiver got counts only once Extract returns.
 */
#include "download/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "download/DownloadTexts.h"
#include "platform/LauncherError.h"

namespace {

// Record signatures and fixed sizes of the zip format.
constexpr std::uint32_t EndRecordSignature = 0x06054b50;
constexpr std::uint32_t DirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t DirectoryEntrySize = 46;
constexpr std::size_t LocalHeaderSize = 30;
// The comment's length is a 16-bit field, so no comment can be longer.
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
// 15 stands for a window of 32 KiB, the largest deflate uses, so the distances in any valid member
// fit.
constexpr int RawDeflateWindowBits = -15;  // negative: no zlib header, as in zip members

// Little-endian: the bytes 34 12 (hex) give 0x1234. The casts to unsigned char keep a byte from
// 0x80 up from spreading its sign into the other half. Nothing is checked here: the caller makes
// sure that both bytes exist.
std::uint16_t Read16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Read16(bytes, at)) |
         static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16;
}

// True when the length bytes starting at offset lie inside the first size bytes; written so
// that no sum can wrap around.
bool Fits(std::uint64_t size, std::uint64_t offset, std::uint64_t length) {
  // The first comparison keeps the subtraction from wrapping. With size 100, offset 90 and length
  // 20, only 10 bytes are left, so the answer is false.
  return offset <= size && length <= size - offset;
}

[[noreturn]] void Fail(const std::string& detail) { throw ZipDamaged(detail); }

std::string Quoted(std::string_view name) {
  std::string quoted = "«";
  quoted += name;
  quoted += "»";
  return quoted;
}

// The end of central directory record within tail, the archive's last bytes: the last one
// whose comment reaches exactly to the end, so that a signature inside a comment is not taken
// for it.
std::size_t FindEndRecord(std::string_view tail) {
  if (tail.size() >= EndRecordSize) {
    // Goes backwards from the last place a record fits. The test comes before the decrement, so
    // place 0 is tried too and the unsigned index does not wrap inside the loop: a tail of 30
    // bytes tries 8 down to 0.
    for (std::size_t at = tail.size() - EndRecordSize + 1; at-- > 0;) {
      if (Read32(tail, at) == EndRecordSignature &&
          at + EndRecordSize + Read16(tail, at + end_record::CommentSize) == tail.size())
        return at;
    }
  }
  Fail(NoZipDirectoryReason);
}

// Inflation's state, ended however the extraction ends.
struct Inflation {
  // Zeroed, because zlib reads the allocator fields when it starts; null there selects its own
  // allocator.
  z_stream Stream{};
  Inflation() {
    const int started = inflateInit2(&Stream, RawDeflateWindowBits);
    // With these arguments zlib fails to start only for want of memory.
    if (started == Z_MEM_ERROR) throw std::bad_alloc();
    // A constructor that throws gets no destructor call, so inflateEnd runs only for a stream that
    // started.
    if (started != Z_OK) throw std::logic_error("zlib refused to start inflating");
  }
  ~Inflation() { inflateEnd(&Stream); }
  // A copy would share zlib's inner state, and both destructors would release it.
  Inflation(const Inflation&) = delete;
  Inflation& operator=(const Inflation&) = delete;
};

}  // namespace

ZipDamaged::ZipDamaged(const std::string& detail)
    : platform::LauncherError(ZipDamagedText(detail)), Detail(detail) {}

// The function captures the view, not the bytes: they must outlive the archive, since Extract
// reads them again.
ZipArchive::ZipArchive(std::string_view bytes)
    : ZipArchive(bytes.size(), [bytes](std::uint64_t offset, char* buffer, std::size_t length) {
        const std::string_view piece = bytes.substr(offset, length);
        std::copy(piece.begin(), piece.end(), buffer);
        return piece.size();
      }) {}

ZipArchive::ZipArchive(std::uint64_t size, Reader read) : Size_(size), Read_(std::move(read)) {
  // The end record with the longest comment it may have: the last bytes of the archive.
  std::string tail(
      static_cast<std::size_t>(std::min<std::uint64_t>(Size_, EndRecordSize + MaxCommentSize)),
      '\0');
  // An archive of 100000 bytes has a tail of 22 + 65535 = 65557 bytes, starting at 34443; one no
  // longer than the tail is read whole, from 0.
  const std::uint64_t tailOffset = Size_ - tail.size();
  ReadExactly(tailOffset, tail.data(), tail.size());
  const std::size_t endInTail = FindEndRecord(tail);
  const std::uint64_t end = tailOffset + endInTail;
  const std::string_view record = std::string_view(tail).substr(endInTail);
  const std::uint16_t disk = Read16(record, end_record::Disk);
  const std::uint16_t directoryDisk = Read16(record, end_record::DirectoryDisk);
  const std::uint16_t countOnDisk = Read16(record, end_record::CountOnDisk);
  const std::uint16_t count = Read16(record, end_record::Count);
  const std::uint32_t directorySize = Read32(record, end_record::DirectorySize);
  const std::uint32_t directoryOffset = Read32(record, end_record::DirectoryOffset);
  // Comes before the other checks, so that a placeholder is not taken for a real count or offset
  // and reported as a wrong disk or a misplaced directory.
  if (count == Zip64Count || directorySize == Zip64Value || directoryOffset == Zip64Value)
    Fail(Zip64ArchiveReason);
  if (disk != 0 || directoryDisk != 0 || countOnDisk != count) Fail(SeveralDisksReason);
  // The directory must end no later than the end record begins.
  if (!Fits(end, directoryOffset, directorySize)) Fail(DirectoryOutsideReason);
  // The directory is loaded in one piece, so its size is limited before the memory for it is
  // taken.
  if (directorySize > MaxDirectorySize)
    Fail(DirectoryTooLargeText(directorySize, MaxDirectorySize));
  CentralDirectoryOffset_ = directoryOffset;

  std::string directory(directorySize, '\0');
  ReadExactly(directoryOffset, directory.data(), directory.size());
  const std::string_view bytes = directory;
  std::size_t at = 0;
  for (std::uint16_t index = 0; index < count; ++index) {
    // The range check has to come first, as Read32 does not look at the bounds. The messages count
    // entries from 1.
    if (!Fits(bytes.size(), at, DirectoryEntrySize) || Read32(bytes, at) != DirectoryEntrySignature)
      Fail(DirectoryEntryDamagedText(index + 1));
    const std::size_t nameSize = Read16(bytes, at + directory_entry::NameSize);
    const std::size_t variableSize = nameSize + Read16(bytes, at + directory_entry::ExtraSize) +
                                     Read16(bytes, at + directory_entry::CommentSize);
    if (!Fits(bytes.size(), at + DirectoryEntrySize, variableSize))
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
    // Steps over the name, extra field and comment: with 10, 4 and 0 bytes of them, the next entry
    // starts 60 bytes on.
    at += DirectoryEntrySize + variableSize;
  }
}

// The reader may deliver less than asked, and is asked again for the rest; 0 means that the bytes
// ended too soon. It must not deliver more than asked, or it would write past the buffer. For a
// length of 0 it is not called.
void ZipArchive::ReadExactly(std::uint64_t offset, char* buffer, std::size_t length) const {
  std::size_t filled = 0;
  while (filled < length) {
    const std::size_t read = Read_(offset + filled, buffer + filled, length - filled);
    if (read == 0) Fail(ArchiveShrankReason);
    filled += read;
  }
}

// The comparison is exact, case included, and the first of several equal names wins. The pointer
// leads into this archive's own list, so it must not be used after the archive is gone.
const ZipEntry* ZipArchive::Find(std::string_view name) const {
  const auto found = std::find_if(Entries_.begin(), Entries_.end(),
                                  [name](const ZipEntry& entry) { return entry.Name == name; });
  return found == Entries_.end() ? nullptr : &*found;
}

std::string ZipArchive::Extract(const ZipEntry& entry, std::size_t maxSize) const {
  std::string content;
  Extract(entry, maxSize, [&content](std::string_view piece) { content += piece; });
  return content;
}

void ZipArchive::Extract(const ZipEntry& entry, std::size_t maxSize,
                         const std::function<void(std::string_view piece)>& receive) const {
  const std::string name = Quoted(entry.Name);
  if (entry.Size == Zip64Value || entry.CompressedSize == Zip64Value ||
      entry.LocalHeaderOffset == Zip64Value)
    Fail(Zip64MemberText(name));
  // The loop below holds the output to the declared size, so this check also keeps the receiver
  // from getting more than maxSize.
  if (entry.Size > maxSize) Fail(MemberTooLargeText(name, entry.Size, maxSize));
  if ((entry.Flags & EncryptedFlag) != 0) Fail(MemberEncryptedText(name));
  if (entry.Method != StoredMethod && entry.Method != DeflateMethod)
    Fail(MemberMethodText(name, entry.Method));

  // The members' data all lies before the directory; the local header repeats the name, which
  // shows that the directory's offset really leads to this member.
  const std::uint64_t header = entry.LocalHeaderOffset;
  char fixed[LocalHeaderSize];
  if (!Fits(CentralDirectoryOffset_, header, LocalHeaderSize)) Fail(NoMemberHeaderText(name));
  ReadExactly(header, fixed, LocalHeaderSize);
  const std::string_view local(fixed, LocalHeaderSize);
  if (Read32(local, 0) != LocalHeaderSignature) Fail(NoMemberHeaderText(name));
  const std::size_t nameSize = Read16(local, local_header::NameSize);
  // Read from the local header because its extra field may differ in length from the directory's,
  // and the data starts after this one.
  const std::size_t extraSize = Read16(local, local_header::ExtraSize);
  if (!Fits(CentralDirectoryOffset_, header + LocalHeaderSize, nameSize + extraSize) ||
      nameSize != entry.Name.size())
    Fail(MemberHeaderMismatchText(name));
  std::string localName(nameSize, '\0');
  ReadExactly(header + LocalHeaderSize, localName.data(), nameSize);
  if (localName != entry.Name) Fail(MemberHeaderMismatchText(name));
  // A header at 1000 with a name of 8 bytes and an extra field of 4 puts the data at 1000 + 30 + 8
  // + 4 = 1042.
  const std::uint64_t dataStart = header + LocalHeaderSize + nameSize + extraSize;
  if (!Fits(CentralDirectoryOffset_, dataStart, entry.CompressedSize))
    Fail(MemberDataOverrunText(name));
  if (entry.Method == StoredMethod && entry.CompressedSize != entry.Size)
    Fail(StoredSizeMismatchText(name, entry.CompressedSize, entry.Size));

  // The data goes through in pieces: a piece read, a piece inflated and handed on, each CRC'd
  // on its way.
  std::string input(std::min<std::size_t>(PieceSize, entry.CompressedSize), '\0');
  std::uint64_t inputAt = dataStart;
  std::uint64_t inputLeft = entry.CompressedSize;
  // Each call overwrites the same buffer, so the view it returns holds only until the next call.
  const auto nextInput = [&] {
    const std::size_t length =
        static_cast<std::size_t>(std::min<std::uint64_t>(inputLeft, PieceSize));
    ReadExactly(inputAt, input.data(), length);
    inputAt += length;
    inputLeft -= length;
    return std::string_view(input.data(), length);
  };
  uLong crc = crc32(0L, nullptr, 0);
  std::uint64_t produced = 0;
  // The receiver gets a view of a buffer that is used again, so it must copy what it wants to
  // keep.
  const auto handOn = [&](std::string_view piece) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    produced += piece.size();
    receive(piece);
  };

  if (entry.Method == StoredMethod) {
    while (inputLeft > 0) handOn(nextInput());
  } else {
    std::string output(PieceSize, '\0');
    Inflation inflation;
    z_stream& stream = inflation.Stream;
    int result = Z_OK;
    while (result == Z_OK) {
      // Refilled only once zlib has used up the last piece, as next_in still points into that
      // buffer until then.
      if (stream.avail_in == 0 && inputLeft > 0) {
        const std::string_view piece = nextInput();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
      }
      // The whole output buffer is offered each time. Once no input and no pending output are
      // left, inflate can make no progress and returns Z_BUF_ERROR, which ends the loop.
      stream.next_out = reinterpret_cast<Bytef*>(output.data());
      stream.avail_out = static_cast<uInt>(output.size());
      result = inflate(&stream, Z_NO_FLUSH);
      const std::size_t made = output.size() - stream.avail_out;
      // Nothing beyond the declared size is handed on, however much more the stream would make.
      if (produced + made > entry.Size) Fail(InflatesToMoreText(name, entry.Size));
      if (made > 0) handOn(std::string_view(output.data(), made));
    }
    if (result == Z_DATA_ERROR) Fail(DeflateDamagedText(name));
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    // Z_BUF_ERROR: the data ended before the stream did.
    if (result != Z_STREAM_END) Fail(DeflateCutShortText(name));
    // Too much output was refused inside the loop, so only too little is left to check.
    if (produced < entry.Size) Fail(InflatesToLessText(name, produced, entry.Size));
  }
  if (crc != entry.Crc32) Fail(CrcFailedText(name));
}
