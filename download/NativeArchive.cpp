/*
 * Reads one library out of a natives archive in pieces and sorts the failures into kinds that are
 * worded later, by use. ReadNativeFromArchive hands ZipArchive two callbacks, one that reads the
 * file and one that passes bytes on. Each wraps what it catches in a type of its own, so that a
 * failed read, a damaged archive and a failing receiver can still be told apart.
 */
#include "download/NativeArchive.h"

#include <exception>
#include <optional>

#include "download/DownloadTexts.h"
#include "download/ZipArchive.h"
#include "platform/FileReader.h"
#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"

namespace {

// Carries what receive threw past the archive's own handling, to be thrown again as it was.
struct ReceiverFailed {
  std::exception_ptr Error;
};

}  // namespace

NativeArchiveError::NativeArchiveError(Kind kind, const std::string& detail)
    : platform::LauncherError(detail), What(kind), Detail(detail) {}

std::string NativeArchiveErrorText(const NativeArchiveError& error, NativeArchiveUse use,
                                   std::string_view archive, std::string_view library) {
  const bool check = use == NativeArchiveUse::Check;
  switch (error.What) {
    case NativeArchiveError::Kind::Unreadable:
      // The system's reason names the archive's path already.
      return check ? ArchiveUnreadableText(archive, error.Detail) : error.Detail;
    case NativeArchiveError::Kind::Damaged:
      return check ? ArchiveDamagedText(archive, error.Detail)
                   : UnpackArchiveDamagedText(archive, error.Detail);
    case NativeArchiveError::Kind::Lacks:
      return check ? ArchiveLacksText(archive, library) : UnpackArchiveLacksText(archive, library);
  }
  return error.Detail;
}

void ReadNativeFromArchive(const std::string& archivePath, std::string_view library,
                           const std::function<void(std::string_view piece)>& receive) {
  using Kind = NativeArchiveError::Kind;
  // The optional lets the reader be opened inside the try and still be used after it, so this
  // handler covers the opening alone.
  std::optional<platform::FileReader> file;
  try {
    file.emplace(archivePath);
  } catch (const std::exception& error) {
    throw NativeArchiveError(Kind::Unreadable, platform::FailureText(error));
  }
  // Larger than any natives archive: not worth reading through.
  if (file->Size() > MaxNativesArchiveSize)
    throw NativeArchiveError(
        Kind::Unreadable, platform::ReadFailedText(archivePath, platform::LargerThanAllowedReason(
                                                                    MaxNativesArchiveSize)));
  const auto read = [&file](std::uint64_t offset, char* buffer, std::size_t length) {
    try {
      return file->ReadAt(offset, buffer, length);
    } catch (const std::exception& error) {
      throw NativeArchiveError(Kind::Unreadable, platform::FailureText(error));
    }
  };
  // Without the wrapper, a ZipDamaged thrown by receive itself would be caught below and reported
  // as damage to this archive.
  const auto pass = [&receive](std::string_view piece) {
    try {
      receive(piece);
    } catch (...) {
      throw ReceiverFailed{std::current_exception()};
    }
  };
  try {
    const ZipArchive archive(file->Size(), read);
    const ZipEntry* member = archive.Find(library);
    // Neither handler below takes a NativeArchiveError, so this one leaves the try as it is. It
    // needs no detail, because the text for Lacks is made from the archive and library names.
    if (member == nullptr) throw NativeArchiveError(Kind::Lacks, "");
    archive.Extract(*member, MaxNativeLibrarySize, pass);
  } catch (const ZipDamaged& damaged) {
    throw NativeArchiveError(Kind::Damaged, damaged.Detail);
  } catch (const ReceiverFailed& failed) {
    // Throws the receiver's own exception again with its original type, so the caller never sees
    // ReceiverFailed.
    std::rethrow_exception(failed.Error);
  }
}
