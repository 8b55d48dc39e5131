#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One member as the archive's central directory describes it.
struct ZipEntry {
  std::string Name;  // as stored: "/" between folders
  std::uint16_t Flags = 0;
  std::uint16_t Method = 0;
  std::uint32_t Crc32 = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t Size = 0;  // once extracted
  std::uint32_t LocalHeaderOffset = 0;
};

// A zip archive (a Java archive is one) held in memory, read through its central directory.
// Only what the download needs: find a member by name and take out its bytes, stored or
// deflated. The bytes come from the network, so every offset and length is checked against
// the buffer before it is followed, and inflation never writes past the member's declared
// size: a damaged or hostile archive ends in an error, never in a read outside the buffer or
// in unbounded memory.
class ZipArchive {
 public:
  // Reads the central directory of bytes, which must outlive the object. Throws
  // std::runtime_error with the reason when there is none, when it does not fit in the bytes,
  // or when the archive needs what is not supported here (several disks, ZIP64).
  explicit ZipArchive(std::string_view bytes);

  // The member called name (compared byte for byte), or nullptr when there is none.
  const ZipEntry* Find(std::string_view name) const;

  // The bytes of entry, a member of this archive. Throws std::runtime_error with the reason
  // when the member is larger than maxSize, encrypted, compressed by a method other than
  // stored or deflate, lies outside the archive, inflates to another size than it declares,
  // or fails its CRC-32.
  std::string Extract(const ZipEntry& entry, std::size_t maxSize) const;

 private:
  std::string_view Bytes_;
  std::size_t CentralDirectoryOffset_ = 0;  // where the members' data must end
  std::vector<ZipEntry> Entries_;
};
