#pragma once

// The part of reading a file whole that is the same on every system: the buffer, its growth
// and the limit. Each system's ReadFile brings the reading itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/PlatformTexts.h"

namespace platform {

// Reads until readSome finds the end. readSome(buffer, room) reads at most room bytes into
// buffer and returns how many it read, 0 at the end; it throws on an error. sizeHint is what
// the file held when opened; it may have changed since. More than maxSize bytes is refused.
template <class ReadSome>
std::string ReadWhole(const std::string& path, std::uint64_t sizeHint, std::size_t maxSize,
                      ReadSome readSome) {
  // One byte beyond the size (and beyond the limit): the read that finds it empty shows the
  // end without a second buffer, and a file that grew past the limit after its size was
  // taken is caught all the same.
  const std::size_t room = maxSize == SIZE_MAX ? maxSize : maxSize + 1;
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(sizeHint + 1, room)), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() == room) break;
      bytes.resize(std::min(room, std::max<std::size_t>(2 * bytes.size(), 4096)));
    }
    const std::size_t n = readSome(bytes.data() + filled, bytes.size() - filled);
    if (n == 0) break;
    filled += n;
  }
  if (filled > maxSize)
    throw std::runtime_error(ReadFailedText(path, LargerThanAllowedReason(maxSize)));
  bytes.resize(filled);
  return bytes;
}

}  // namespace platform
