/*
 * Grows two strings side by side, one with local headers and data, the other with the central
 * directory, which is joined on once the loop over the members is done. Numbers go in through the
 * Put and Append helpers, lowest byte first whatever the machine's own byte order. The functions
 * at the end find the records again in a finished archive, so that a test can add a field offset
 * and overwrite that field with Put16 or Put32.
 */
#pragma once

// Writes small zip archives in memory, as a Java archive tool would: a local header and the data
// of each member, then the central directory and its end record. Tests make the archives the
// download reads with it, and damage them by hand through the field offsets below.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testzip {

struct Member {
  std::string Name;
  std::string Content;
  bool Deflate = true;  // otherwise stored
};

// Offsets of the fields that tests change, from the start of their record.
inline constexpr std::size_t LocalHeaderSize = 30;
// Like the other two sizes, this counts the fixed fields alone: the second entry starts this many
// bytes plus the first name's length after the first.
inline constexpr std::size_t DirectoryEntrySize = 46;
inline constexpr std::size_t EndRecordSize = 22;
namespace entry {  // in a central directory entry
inline constexpr std::size_t Flags = 8, Method = 10, Crc = 16, CompressedSize = 20, Size = 24,
                             NameSize = 28, LocalHeaderOffset = 42;
}
namespace end {  // in the end record
inline constexpr std::size_t Disk = 4, CountOnDisk = 8, Count = 10, DirectorySize = 12,
                             DirectoryOffset = 16;
}

// Raw deflate, as zip members carry it.
inline std::string Deflate(std::string_view content) {
  z_stream stream{};
  // Negative window bits leave out the zlib header and checksum, which a zip member does not have.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("test zip: deflateInit2 failed");
  // deflateBound gives the most the result can take, so the single Z_FINISH call below has room to
  // end the stream; the spare bytes are cut off afterwards.
  std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // Freed before the result is checked, so that the throw leaks nothing.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("test zip: deflate failed");
  return out;
}

// Overwrites in place and never grows the string, so at + 1 must already lie inside it. 0x1234 is
// stored as 34 12.
inline void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Without the unsigned char cast, a byte of 0x80 or more could turn negative and set all the
  // bits above it.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

inline void Append16(std::string& bytes, std::uint16_t value) {
  bytes.append(2, '\0');
  Put16(bytes, bytes.size() - 2, value);
}

inline void Append32(std::string& bytes, std::uint32_t value) {
  bytes.append(4, '\0');
  Put32(bytes, bytes.size() - 4, value);
}

// A stored member "a" holding "hi" takes 30 + 1 + 2 = 33 bytes, so the directory starts at 33,
// takes 46 + 1 = 47, and the end record starts at 80. Name length, comment length and member count
// must each fit in 16 bits.
inline std::string Archive(const std::vector<Member>& members, const std::string& comment = "") {
  constexpr std::uint16_t Version = 20, StoredMethod = 0, DeflateMethod = 8;
  constexpr std::uint16_t DosTime = 0, DosDate = (2013 - 1980) << 9 | 7 << 5 | 8;
  std::string bytes, directory;
  for (const Member& member : members) {
    const std::string data = member.Deflate ? Deflate(member.Content) : member.Content;
    // Taken over the plain content even when the member is deflated, since a reader checks what it
    // has unpacked.
    const auto crc =
        static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(member.Content.data()),
                                         static_cast<uInt>(member.Content.size())));
    // Noted before the header is appended, as the directory entry must point at the header's first
    // byte.
    const auto offset = static_cast<std::uint32_t>(bytes.size());
    const std::uint16_t method = member.Deflate ? DeflateMethod : StoredMethod;
    const auto nameSize = static_cast<std::uint16_t>(member.Name.size());

    Append32(bytes, 0x04034b50);
    for (std::uint16_t field : {Version, std::uint16_t{0}, method, DosTime, DosDate})
      Append16(bytes, field);
    for (std::uint32_t field : {crc, static_cast<std::uint32_t>(data.size()),
                                static_cast<std::uint32_t>(member.Content.size())})
      Append32(bytes, field);
    Append16(bytes, nameSize);
    Append16(bytes, 0);
    bytes += member.Name;
    bytes += data;

    Append32(directory, 0x02014b50);
    for (std::uint16_t field : {Version, Version, std::uint16_t{0}, method, DosTime, DosDate})
      Append16(directory, field);
    for (std::uint32_t field : {crc, static_cast<std::uint32_t>(data.size()),
                                static_cast<std::uint32_t>(member.Content.size())})
      Append32(directory, field);
    for (std::uint16_t field :
         {nameSize, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}})
      Append16(directory, field);
    Append32(directory, 0);
    Append32(directory, offset);
    directory += member.Name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(bytes.size());
  bytes += directory;
  Append32(bytes, 0x06054b50);
  const auto count = static_cast<std::uint16_t>(members.size());
  for (std::uint16_t field : {std::uint16_t{0}, std::uint16_t{0}, count, count})
    Append16(bytes, field);
  Append32(bytes, static_cast<std::uint32_t>(directory.size()));
  Append32(bytes, directoryOffset);
  Append16(bytes, static_cast<std::uint16_t>(comment.size()));
  bytes += comment;
  return bytes;
}

// Where the end record and the central directory of a comment-free archive start.
inline std::size_t EndRecordAt(const std::string& archive) {
  return archive.size() - EndRecordSize;
}
// In the 102-byte archive of the example at Archive, this reads the four bytes at 80 + 16 = 96 and
// gets 33.
inline std::size_t DirectoryAt(const std::string& archive) {
  return Get32(archive, EndRecordAt(archive) + end::DirectoryOffset);
}

}  // namespace testzip
