#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Per-user protection of small secrets (the game session) kept in the settings store: only the
// same user on the same machine can turn the protected bytes back into the original ones, and
// any change to them is detected. Windows: CryptProtectData / CryptUnprotectData.

// The protected form of plain. Throws std::runtime_error when protection is not available.
std::string ProtectData(std::string_view plain);

// The original bytes; nullopt when these bytes cannot be opened (protected by someone else,
// with a key that is gone, or changed since). Windows: bytes that are not UTF-8 were protected
// by the older program, in the system's ANSI code page, and come back as UTF-8 text.
std::optional<std::string> UnprotectData(std::string_view protectedBytes);

}  // namespace platform
