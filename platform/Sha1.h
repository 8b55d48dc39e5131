#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The 20 bytes of a SHA-1 sum.
using Sha1Digest = std::array<std::uint8_t, 20>;

// SHA-1 from the system's own library, fed piece by piece: the download hashes each piece of a
// body as it arrives, so checking a file costs no second pass over it. SHA-1 is what the release
// publishes for its files; it is used here to recognise them, not to sign anything. Every call
// throws platform::LauncherError when the system's library fails, which only a broken system does.
class Sha1 {
 public:
  Sha1();
  ~Sha1();
  Sha1(Sha1&&) noexcept;
  Sha1& operator=(Sha1&&) noexcept;
  Sha1(const Sha1&) = delete;
  Sha1& operator=(const Sha1&) = delete;

  // Adds bytes to the message.
  void Update(std::string_view bytes);

  // The sum of everything added so far. The object stays usable: more bytes may follow.
  Sha1Digest Digest() const;

 private:
  struct State;
  std::unique_ptr<State> State_;
};

// The sum as 40 lowercase hex digits, as release metadata writes it.
std::string Sha1Hex(const Sha1Digest& digest);

// Reads 40 hex digits, either case; nullopt for anything else. Constant, so that sums written
// into the program are read before any code runs.
constexpr std::optional<Sha1Digest> ParseSha1Hex(std::string_view text) {
  const auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Sha1Digest digest{};
  if (text.size() != 2 * digest.size()) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = value(text[2 * i]), low = value(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return digest;
}

}  // namespace platform
