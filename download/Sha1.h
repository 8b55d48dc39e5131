#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The 20 bytes of a SHA-1 sum.
using Sha1Digest = std::array<std::uint8_t, 20>;

// SHA-1, fed piece by piece: the download hashes each piece of a body as it arrives, while the
// bytes are still in the processor's cache, so checking a file costs no second pass over it.
// SHA-1 is what the release publishes for its files; it is used here to recognise them, not
// to sign anything.
class Sha1 {
 public:
  // Which block function does the work. Best takes the processor's SHA instructions where it
  // has them and the portable code elsewhere; Portable is there so tests can hold the two
  // against each other on any machine.
  enum class Engine { Best, Portable };

  // The bytes a block function takes at a time.
  static constexpr std::size_t BlockSize = 64;

  explicit Sha1(Engine engine = Engine::Best);

  // Adds bytes to the message.
  void Update(std::string_view bytes);

  // The sum of everything added so far. The object stays usable: more bytes may follow.
  Sha1Digest Digest() const;

  // True when Engine::Best runs on the processor's SHA instructions on this machine.
  static bool HasProcessorInstructions();

 private:
  using BlockFunction = void (*)(std::uint32_t* state, const std::uint8_t* blocks,
                                 std::size_t count);

  BlockFunction Blocks_;
  std::array<std::uint32_t, 5> State_;
  std::array<std::uint8_t, BlockSize> Pending_{};
  std::size_t PendingSize_ = 0;
  std::uint64_t Length_ = 0;  // in bytes
};

// The sum of bytes in one call.
Sha1Digest Sha1Of(std::string_view bytes);

// The sum as 40 lowercase hex digits, as release metadata writes it.
std::string Sha1Hex(const Sha1Digest& digest);

// Reads 40 hex digits, either case; nullopt for anything else.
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
