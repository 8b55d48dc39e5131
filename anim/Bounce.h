#pragma once

// The window's two motions, counted in ticks: the bounce that grows it when a download starts
// and the collapse that shrinks it back. Heights are outer heights in pixels, caption and
// frame included.
//
// Every quantity the motions keep is a 32-bit float, but every expression is evaluated in
// 80-bit extended precision (long double on x86 with g++) and rounded once when stored:
// the heights of each tick, down to the last pixel, depend on exactly these roundings.

#include "anim/WindowHeights.h"

// Simulated seconds per tick, and the fall's acceleration in pixels per simulated second².
inline constexpr float TimeStep = 0.01f;
inline constexpr float Gravity = 100.81f;

// The bounce ends once a rise tops out this close to the floor.
inline constexpr long double RestTolerance = 0.05L;
// Each rebound's speed is divided by DampingBase^(n / 2), n growing by DampingExponentStep
// per bounce. DampingBase is this decimal value on purpose, not Euler's number.
inline constexpr long double DampingBase = 2.71828L;
inline constexpr float DampingExponentStart = 0.2f;
inline constexpr float DampingExponentStep = 1.0f;

inline constexpr float CollapseStepSize = 1.0f;

// A height as the window gets it: the nearest whole pixel, ties to even.
int WholePixels(float height);

// The bounce, one tick at a time: a ball dropped from the compact height onto the floor,
// rebounding less each time until it rests. 506 ticks.
//
//   BounceSequence bounce;
//   while (bounce.Next()) use(bounce.Height());
class BounceSequence {
 public:
  // Computes the next tick; false once the bounce has come to rest (Height() then keeps the
  // last tick's height).
  bool Next();
  // BounceHeight as the last tick computed it, before rounding to pixels.
  float Height() const { return Height_; }

 private:
  enum class Phase { Start, Fall, Rise, Done };

  bool StartFall();
  void StartRise();

  Phase Phase_ = Phase::Start;
  float Height_ = 0.0f;
  float Rest_ = CompactHeight;  // where the current fall starts
  float Exponent_ = DampingExponentStart;
  float Time_ = 0.0f;   // within the current fall or rise
  float Speed_ = 0.0f;  // of the current rebound
};
