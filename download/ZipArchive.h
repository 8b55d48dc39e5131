#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include <string>
#include <string_view>
#include <vector>
#include "platform/LauncherError.h"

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

// An archive that cannot give a member: to the player it is damaged, whatever the cause (a
// natives archive that is encrypted or ZIP64 is not the one published either). what() says so
// with the detail in brackets; Detail alone is for texts that name the archive.
struct ZipDamaged : platform::LauncherError {
  explicit ZipDamaged(const std::string& detail);
  std::string Detail;
};

// A zip archive (a Java archive is one), read through its central directory in pieces of
// bounded size: never whole, so its size costs no memory. Only what the download needs: find a
// member by name and take out its bytes, stored or deflated. The bytes come from the network,
// so every offset and length is checked against the archive before it is followed, the
// directory has a bound, and inflation never goes past the member's declared size: a damaged
// or hostile archive ends in ZipDamaged, never in a read outside the archive or in unbounded
// memory.
class ZipArchive {
 public:
  // Reads up to length bytes of the archive at offset into buffer and returns how many, fewer
  // only at its end. Whatever it throws passes through the archive's calls as it is.
  using Reader = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t length)>;

  // The bytes of a member are handed on in pieces of at most this many.
  static constexpr std::size_t PieceSize = 64 * 1024;
  // The most the central directory may have; a natives archive's takes a few hundred bytes.
  static constexpr std::size_t MaxDirectorySize = 1 << 20;

  // Reads the central directory of an archive of size bytes. Throws ZipDamaged when there is
  // none, when it does not fit in the archive, or when the archive needs what is not
  // supported here (several disks, ZIP64).
  ZipArchive(std::uint64_t size, Reader read);
  // An archive held in memory; bytes must outlive the object.
  explicit ZipArchive(std::string_view bytes);

  // The member called name (compared byte for byte), or nullptr when there is none.
  const ZipEntry* Find(std::string_view name) const;

  // Hands the bytes of entry, a member of this archive, to receive in order. Throws
  // ZipDamaged when the member is larger than maxSize, encrypted, compressed by a method other
  // than stored or deflate, lies outside the archive, inflates to another size than it
  // declares, or fails its CRC-32: the bytes handed on are the member's only once Extract has
  // returned.
  void Extract(const ZipEntry& entry, std::size_t maxSize,
               const std::function<void(std::string_view piece)>& receive) const;
  // The same, into one string.
  std::string Extract(const ZipEntry& entry, std::size_t maxSize) const;

 private:
  // Reads exactly length bytes at offset; the archive ending sooner is damage.
  void ReadExactly(std::uint64_t offset, char* buffer, std::size_t length) const;

  std::uint64_t Size_ = 0;
  Reader Read_;
  std::uint64_t CentralDirectoryOffset_ = 0;  // where the members' data must end
  std::vector<ZipEntry> Entries_;
};
