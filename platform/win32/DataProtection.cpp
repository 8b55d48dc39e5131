#include "platform/DataProtection.h"
#include "platform/LauncherError.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <dpapi.h>

#include <stdexcept>

#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"

// The system keeps the key: data is protected for the current user of this machine, and the
// protected bytes carry everything but that key.

namespace platform {

namespace {

// Frees the buffer the system handed out.
struct LocalBuffer {
  DATA_BLOB Blob{};
  ~LocalBuffer() {
    if (Blob.pbData) LocalFree(Blob.pbData);
  }
};

DATA_BLOB BlobOf(std::string_view bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()),
                   reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

}  // namespace

std::string ProtectData(std::string_view plain) {
  DATA_BLOB in = BlobOf(plain);
  LocalBuffer out;
  // No description, no extra entropy, and never a prompt: the launcher has nobody to ask.
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out.Blob))
    throw platform::LauncherError(
        ProtectFailedText(SystemErrorText(static_cast<int>(GetLastError()))));
  return std::string(reinterpret_cast<const char*>(out.Blob.pbData), out.Blob.cbData);
}

std::optional<std::string> UnprotectData(std::string_view protectedBytes) {
  DATA_BLOB in = BlobOf(protectedBytes);
  LocalBuffer out;
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out.Blob))
    return std::nullopt;
  std::string plain(reinterpret_cast<const char*>(out.Blob.pbData), out.Blob.cbData);
  SecureZeroMemory(out.Blob.pbData, out.Blob.cbData);
  // A session in the key may be protected text in the ANSI code page as well as in UTF-8, the
  // form this launcher writes; what is not UTF-8 is the former.
  if (!win32::IsUtf8(plain)) plain = win32::FromAnsi(plain);
  return plain;
}

}  // namespace platform
