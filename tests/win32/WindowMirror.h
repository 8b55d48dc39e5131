#pragma once

// The mirror the Windows program's end-to-end test serves: the sizes of its files, which the
// test that writes the mirror and the launcher that checks it both go by.

#include <cstddef>

// Sizes that differ from file to file, a few beyond one read buffer, one empty.
inline std::size_t WindowMirrorSize(int index) {
  if (index == 25) return 0;
  return static_cast<std::size_t>(index) * 37'411 + 1'000;
}
