#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Per-user protection of small secrets (the game session) kept in the settings store: only the
// same user on the same machine can turn the protected bytes back into the original ones, and
// any change to them is detected. Windows: CryptProtectData / CryptUnprotectData.

// The protected form of plain. Throws std::runtime_error when protection is not available.
// Empty plain: Windows gives a blob like for any other text, as the launcher's 8-bit releases
// stored it and as every reader of the key expects of a protected value; POSIX gives empty bytes,
// since there is nothing to hide and a key file made for nothing would only be one more secret to
// keep.
std::string ProtectData(std::string_view plain);

// The original bytes; nullopt when these bytes cannot be opened (protected by someone else,
// with a key that is gone, or changed since). Windows: bytes that are not UTF-8 were protected
// by an 8-bit release of the launcher, in the system's ANSI code page, and must still open: they
// come back as UTF-8 text. POSIX:
// empty bytes are the protected form of empty text.
std::optional<std::string> UnprotectData(std::string_view protectedBytes);

}  // namespace platform
