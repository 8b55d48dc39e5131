#include "platform/Sha1.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"

// libcrypto's EVP interface: the digest context is the running sum.

namespace platform {

namespace {

[[noreturn]] void Fail() {
  // libcrypto's own reason is English and means nothing to a player; its packed code is what a
  // developer looks up.
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  char code[24] = {};
  std::snprintf(code, sizeof code, "libcrypto 0x%lX", error);
  throw platform::LauncherError(Sha1FailedText(InternalErrorText(code)));
}

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Context NewContext() {
  Context context(EVP_MD_CTX_new());
  if (!context) Fail();
  return context;
}

}  // namespace

struct Sha1::State {
  Context Running = NewContext();
};

Sha1::Sha1() : State_(std::make_unique<State>()) {
  if (EVP_DigestInit_ex(State_->Running.get(), EVP_sha1(), nullptr) != 1) Fail();
}

Sha1::~Sha1() = default;
Sha1::Sha1(Sha1&&) noexcept = default;
Sha1& Sha1::operator=(Sha1&&) noexcept = default;

void Sha1::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(State_->Running.get(), bytes.data(), bytes.size()) != 1) Fail();
}

Sha1Digest Sha1::Digest() const {
  // The sum is finished on a copy, so that more bytes can still be added to this one.
  const Context copy = NewContext();
  if (EVP_MD_CTX_copy_ex(copy.get(), State_->Running.get()) != 1) Fail();
  Sha1Digest digest;
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(copy.get(), digest.data(), &size) != 1 || size != digest.size()) Fail();
  return digest;
}

}  // namespace platform
