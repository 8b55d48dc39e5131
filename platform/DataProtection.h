#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Per-user protection of small secrets (the game session) kept in the settings store: only the
// same user on the same machine can turn the protected bytes back into the original ones, and
// any change to them is detected. Windows: CryptProtectData / CryptUnprotectData.

// The protected form of plain. Throws platform::LauncherError when protection is not available.
// Empty plain: Windows gives a blob like for any other text, since every reader of the key
// expects a blob in a protected value; POSIX gives empty bytes, since there is nothing to hide
// and a key file made for nothing would only be one more secret to keep.
std::string ProtectData(std::string_view plain);

// The original bytes; nullopt when these bytes cannot be opened (protected by someone else,
// with a key that is gone, or changed since). Windows: protected text may be in the system's
// ANSI code page as well as in UTF-8, and opens either way: text that is not UTF-8 is taken
// for the former and comes back as UTF-8. POSIX: empty bytes are the protected form of empty
// text.
std::optional<std::string> UnprotectData(std::string_view protectedBytes);

}  // namespace platform
