#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

#include <string>
#include <string_view>
#include "platform/LauncherError.h"

// The most a natives archive in the game folder, and a native library in it, may have to be
// read; the real ones are well under a megabyte each.
inline constexpr std::size_t MaxNativesArchiveSize = 64 << 20;
inline constexpr std::size_t MaxNativeLibrarySize = 64 << 20;

// Why a native library could not be read out of its archive; each caller words it.
struct NativeArchiveError : platform::LauncherError {
  enum class Kind {
    Unreadable,  // the archive cannot be read: Detail is the system's text
    Damaged,     // the archive is damaged: Detail says how
    Lacks,       // the archive holds no such library at its root
  };
  NativeArchiveError(Kind kind, const std::string& detail);
  Kind What;
  std::string Detail;
};

// What a native library is read out of its archive for: to check a fetched copy against it, or
// to unpack it.
enum class NativeArchiveUse { Check, Unpack };

// What the player reads for error, in the words of use, naming the archive (its log name) and
// the library.
std::string NativeArchiveErrorText(const NativeArchiveError& error, NativeArchiveUse use,
                                   std::string_view archive, std::string_view library);

// Reads the native library called library out of the natives archive at archivePath: the
// member of exactly that name at the archive's root, nothing with a folder in its name. The
// archive is read in bounded pieces, never whole, and the library's bytes go to receive in
// pieces as they come out; they are the library's only once the call returns, since a damaged
// member shows only at its CRC. Throws NativeArchiveError; whatever receive throws passes
// through as it is.
void ReadNativeFromArchive(const std::string& archivePath, std::string_view library,
                           const std::function<void(std::string_view piece)>& receive);
