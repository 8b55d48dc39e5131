/*
 * Writes a digest as lowercase hexadecimal, each byte's high half first, so 0x3A becomes "3a".
 */
#include "platform/Sha1.h"

namespace platform {

std::string Sha1Hex(const Sha1Digest& digest) {
  constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (std::uint8_t byte : digest) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0xF];
  }
  return hex;
}

}  // namespace platform
