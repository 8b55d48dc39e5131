/*
 * Checks the bytes of one fetched file against a size, a SHA-1 sum or the copy of a native library
 * held in an archive on disk. The constructor settles what to compare with and loads that copy
 * into memory. Received must then get the pieces in body order, since it tracks a running count,
 * the sum and the offset of the first difference; it refuses only excess length. Verify judges the
 * rest after the last piece.
 */
#include "download/FileCheck.h"

#include <algorithm>
#include <stdexcept>

#include "download/DownloadTexts.h"
#include "platform/Folders.h"
#include "platform/LauncherError.h"

namespace {

[[noreturn]] void Refuse(const std::string& reason) { throw platform::LauncherError(reason); }

// The native library's bytes as its archive in the game folder holds them.
std::string NativeFromArchive(std::string_view native, int archiveIndex, const std::string& gameDir,
                              const std::string& version) {
  const std::string archivePath = GameFileLocalPath(archiveIndex, gameDir, version);
  const std::string_view archiveName = GameFileLogName(archiveIndex);
  if (!platform::IsFile(archivePath)) Refuse(ArchiveMissingText(archiveName));
  std::string library;
  try {
    ReadNativeFromArchive(archivePath, native,
                          [&library](std::string_view piece) { library += piece; });
  } catch (const NativeArchiveError& error) {
    Refuse(NativeArchiveErrorText(error, NativeArchiveUse::Check, archiveName, native));
  }
  return library;
}

}  // namespace

FileVerifier::FileVerifier(const FileCheck& check) : Check_(check) {
  // Such a check passing unread would let any bytes through.
  if (Check_.ArchiveIndex)
    throw std::logic_error("a native library is checked against its archive");
  if (Check_.Sha1Sum) Sum_.emplace();
  MostBytes_ = Check_.Size;
}

// Delegates with the archive index blanked, because the other constructor throws logic_error for a
// check that has one; the body then restores the full check.
FileVerifier::FileVerifier(int index, const FileCheck& check, const std::string& gameDir,
                           const std::string& version)
    : FileVerifier(FileCheck{check.Sha1Sum, check.Size, std::nullopt}) {
  Check_ = check;
  if (Check_.ArchiveIndex) {
    const std::string_view native = GameFileLogName(index);
    NativePlace_ = NativePlaceText(native, GameFileLogName(*Check_.ArchiveIndex));
    Native_ = NativeFromArchive(native, *Check_.ArchiveIndex, gameDir, version);
    // The smaller limit wins: with a set size of 500 and a library of 400 bytes, byte 401 is
    // refused.
    MostBytes_ =
        MostBytes_ ? std::min<std::uint64_t>(*MostBytes_, Native_->size()) : Native_->size();
  }
}

void FileVerifier::Received(std::string_view piece) {
  const std::uint64_t before = Received_;
  Received_ += piece.size();
  if (MostBytes_ && Received_ > *MostBytes_) {
    if (Check_.Size && Received_ > *Check_.Size) Refuse(SizeExceededText(*Check_.Size));
    Refuse(NativeSizeExceededText(NativePlace_, Native_->size()));
  }
  if (Sum_) Sum_->Update(piece);
  if (Native_ && !FirstDifference_) {
    // Within the library's size: MostBytes_ saw to that.
    const std::string_view expected = std::string_view(*Native_).substr(before, piece.size());
    const auto [ours, theirs] = std::mismatch(piece.begin(), piece.end(), expected.begin());
    // Offset in the whole file: 4096 bytes before this piece and a mismatch at its byte 10 give
    // 4106. Later pieces are no longer compared.
    if (ours != piece.end()) FirstDifference_ = before + (ours - piece.begin());
  }
}

void FileVerifier::Verify() const {
  if (Check_.Size && Received_ != *Check_.Size) Refuse(SizeDiffersText(*Check_.Size, Received_));
  if (Sum_) {
    const platform::Sha1Digest received = Sum_->Digest();
    if (received != *Check_.Sha1Sum)
      Refuse(Sha1DiffersText(platform::Sha1Hex(*Check_.Sha1Sum), platform::Sha1Hex(received)));
  }
  if (Native_) {
    // A body cut short can match the library as far as it goes, leaving no difference recorded, so
    // only the length reveals it.
    if (Received_ != Native_->size())
      Refuse(NativeSizeDiffersText(NativePlace_, Native_->size(), Received_));
    if (FirstDifference_) Refuse(NativeBytesDifferText(NativePlace_, *FirstDifference_));
  }
}
