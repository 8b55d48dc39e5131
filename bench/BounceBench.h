#pragma once

// What the two bounce benchmarks (Qt, Win32) share: the rounds, the bounce's length in ticks,
// and the yardstick of the same number of bare pauses.

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "anim/Bounce.h"
#include "platform/Pauses.h"

namespace bouncebench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int Rounds = 5;
constexpr auto PauseLength = std::chrono::milliseconds(1);
constexpr auto ShutDownLimit = std::chrono::seconds(3);

// The bounce's ticks, each one height and one pause.
inline int BounceTicks() {
  int ticks = 0;
  for (BounceSequence bounce; bounce.Next();) ++ticks;
  return ticks;
}

// The same pauses as the bounce's worker, with the same timer resolution, on a thread of their
// own, with nothing else.
inline double BarePausesMilliseconds() {
  const int ticks = BounceTicks();
  double elapsed = 0;
  std::thread sleeper([&] {
    const platform::FinePauses fine;
    const auto start = Clock::now();
    for (int tick = 0; tick < ticks; ++tick) platform::SleepFor(PauseLength);
    elapsed = Milliseconds(Clock::now() - start).count();
  });
  sleeper.join();
  return elapsed;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bouncebench
