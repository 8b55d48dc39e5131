#include "platform/DataProtection.h"
#include "platform/LauncherError.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "platform/AtomicFileWriter.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "platform/PlatformTexts.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemError.h"
#include "platform/posix/LauncherFolder.h"
#include "platform/posix/SystemError.h"

// The user's secret key lives in a file only the user can read, in the launcher's data folder;
// the protected form is nonce || secret box (MAC and ciphertext), so it carries everything but
// the key.

namespace platform {

namespace {

constexpr const char* KeyFileName = "session.key";
constexpr std::size_t StagingSuffixBytes = 8;

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
  Key Bytes{};
  ~KeyHolder() { sodium_memzero(Bytes.data(), Bytes.size()); }
};

[[noreturn]] void Fail(const std::string& what) {
  throw platform::LauncherError(ProtectFailedText(what));
}

using posix::PrivateFileMode;
using posix::PrivateFolderMode;

std::string LauncherDataFolder() { return posix::LauncherFolder(SpecialFolder::Data); }

std::string KeyFilePath() {
  const std::string folder = LauncherDataFolder();
  return folder.empty() ? std::string() : JoinPath(folder, KeyFileName);
}

enum class KeyRead { Found, Missing, Damaged };

KeyRead ReadKey(const std::string& path, Key& key) {
  std::optional<std::string> bytes;
  try {
    // A key file with more than a key in it is not one we wrote.
    bytes = ReadFileIfPresent(path, key.size());
  } catch (const std::runtime_error&) {
    return KeyRead::Damaged;
  }
  if (!bytes) return KeyRead::Missing;
  const bool whole = bytes->size() == key.size();
  if (whole) std::copy(bytes->begin(), bytes->end(), key.begin());
  sodium_memzero(bytes->data(), bytes->size());
  return whole ? KeyRead::Found : KeyRead::Damaged;
}

// The key, made on first use. A new key is written whole to a temporary file and then linked
// into place, which fails if another launcher made one meanwhile; that one is then used, so
// that two launchers starting together never end up with two keys.
void LoadOrCreateKey(Key& key) {
  const std::string path = KeyFilePath();
  if (path.empty()) Fail(DataFolderUnknownReason);
  switch (ReadKey(path, key)) {
    case KeyRead::Found:
      return;
    case KeyRead::Damaged:
      // The key may still open data saved earlier; replacing it would lose that for good.
      Fail(KeyFileDamagedReason(path));
    case KeyRead::Missing:
      break;
  }
  const std::string folder = LauncherDataFolder();
  if (!CreateFolderPath(folder, PrivateFolderMode)) Fail(FolderNotMadeReason(folder));

  KeyHolder fresh;
  crypto_secretbox_keygen(fresh.Bytes.data());
  unsigned char suffix[StagingSuffixBytes];
  randombytes_buf(suffix, sizeof suffix);
  char suffixHex[StagingSuffixBytes * 2 + 1];
  sodium_bin2hex(suffixHex, sizeof suffixHex, suffix, sizeof suffix);
  const std::string staging =
      JoinPath(folder, std::string(".") + KeyFileName + "." + suffixHex + ".new");
  WriteFileAtomically(
      staging,
      std::string_view(reinterpret_cast<const char*>(fresh.Bytes.data()), fresh.Bytes.size()),
      PrivateFileMode);
  int placed = ::link(staging.c_str(), path.c_str());
  int placeError = errno;
  // File systems without hard links: a rename does the same, but for the rare case of two
  // launchers making a key at the very same moment.
  if (placed != 0 && (placeError == EPERM || placeError == EOPNOTSUPP) && !IsFile(path)) {
    placed = std::rename(staging.c_str(), path.c_str());
    placeError = errno;
  }
  ::unlink(staging.c_str());
  if (placed != 0 && placeError != EEXIST) Fail(SystemErrorText(placeError));
  if (ReadKey(path, key) != KeyRead::Found) Fail(KeyFileUnreadableReason(path));
}

bool ReadyLibrary() { return sodium_init() >= 0; }

}  // namespace

std::string ProtectData(std::string_view plain) {
  // Nothing to hide: no key is made, and the size of the protected form tells no more than an
  // empty sealed box would.
  if (plain.empty()) return {};
  if (!ReadyLibrary()) Fail(NoRandomnessReason);
  KeyHolder key;
  LoadOrCreateKey(key.Bytes);
  const std::string message(plain);  // never a null pointer, even when empty
  std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                     '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                        nonce, key.Bytes.data());
  return sealed;
}

std::optional<std::string> UnprotectData(std::string_view protectedBytes) {
  constexpr std::size_t Overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (protectedBytes.empty()) return std::string();
  if (protectedBytes.size() < Overhead) return std::nullopt;
  const std::string path = KeyFilePath();
  if (path.empty()) return std::nullopt;
  KeyHolder key;
  // No key means nothing was ever protected here; opening must not make one.
  if (ReadKey(path, key.Bytes) != KeyRead::Found) return std::nullopt;
  // The library is made ready only for data that may open: the launcher's start pays for it
  // only when there is a session to show.
  if (!ReadyLibrary()) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(protectedBytes.data());
  std::string plain(protectedBytes.size() - Overhead, '\0');
  if (crypto_secretbox_open_easy(
          reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
          protectedBytes.size() - crypto_secretbox_NONCEBYTES, nonce, key.Bytes.data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace platform
