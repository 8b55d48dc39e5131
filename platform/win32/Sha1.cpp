#include "platform/Sha1.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <bcrypt.h>

#include <limits>
#include <stdexcept>

#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"

// CNG (bcrypt.dll): a hash object is the running sum.

namespace platform {

namespace {

void Check(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status))
    throw platform::LauncherError(
        Sha1FailedText(SystemStatusText(static_cast<unsigned long>(status))));
}

struct HashDestroy {
  void operator()(void* hash) const { BCryptDestroyHash(hash); }
};
using Hash = std::unique_ptr<void, HashDestroy>;

// The algorithm's provider, opened once and kept for the rest of the program: every hash object
// is made from it, from any thread.
BCRYPT_ALG_HANDLE Algorithm() {
  static const BCRYPT_ALG_HANDLE algorithm = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    Check(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA1_ALGORITHM, nullptr, 0));
    return opened;
  }();
  return algorithm;
}

}  // namespace

struct Sha1::State {
  Hash Running;
};

Sha1::Sha1() : State_(std::make_unique<State>()) {
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The system keeps the hash object's memory.
  Check(BCryptCreateHash(Algorithm(), &hash, nullptr, 0, nullptr, 0, 0));
  State_->Running.reset(hash);
}

Sha1::~Sha1() = default;
Sha1::Sha1(Sha1&&) noexcept = default;
Sha1& Sha1::operator=(Sha1&&) noexcept = default;

void Sha1::Update(std::string_view bytes) {
  // The count is 32 bits wide: a larger piece goes in several.
  constexpr std::size_t MaxPiece = 1u << 30;
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, MaxPiece);
    Check(BCryptHashData(State_->Running.get(),
                         reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data())),
                         static_cast<ULONG>(piece.size()), 0));
    bytes.remove_prefix(piece.size());
  }
}

Sha1Digest Sha1::Digest() const {
  // The sum is finished on a copy, so that more bytes can still be added to this one.
  BCRYPT_HASH_HANDLE copy = nullptr;
  Check(BCryptDuplicateHash(State_->Running.get(), &copy, nullptr, 0, 0));
  const Hash owned(copy);
  Sha1Digest digest;
  Check(BCryptFinishHash(copy, digest.data(), static_cast<ULONG>(digest.size()), 0));
  return digest;
}

}  // namespace platform
