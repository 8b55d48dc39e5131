#include "anim/Bounce.h"

#include <cmath>

namespace {

// The x87 extended type on x86 with g++ and clang. Where long double is narrower (MSVC), the
// heights happen to come out the same with these constants; the animation tests check every
// one that matters.
using Extended = long double;

Extended X(float value) { return static_cast<Extended>(value); }

// Rounds an extended result once, on its way into a 32-bit value.
float Stored(Extended value) { return static_cast<float>(value); }

Extended Divisor(float exponent) { return std::pow(DampingBase, X(exponent) / 2); }

}  // namespace

int WholePixels(float height) {
  // lrint follows the current rounding mode, which nothing here changes from the default
  // round-to-nearest-even.
  return static_cast<int>(std::lrint(height));
}

bool BounceSequence::Next() {
  for (;;) {
    switch (Phase_) {
      case Phase::Start:
        if (!StartFall()) {
          Phase_ = Phase::Done;
          return false;
        }
        break;
      case Phase::Fall:
        // A height exactly on the floor still falls; the first one past it is the last of
        // the fall.
        if (X(Height_) <= X(FloorHeight)) {
          Height_ = Stored((X(Time_) * X(Time_)) * X(Gravity) / 2 + X(Rest_));
          Time_ = Stored(X(Time_) + X(TimeStep));
          return true;
        }
        StartRise();
        break;
      case Phase::Rise:
        if (X(Speed_) - X(Gravity) * X(Time_) > 0) {
          Height_ = Stored((X(Time_) * X(Time_)) * X(Gravity) / 2 +
                           (X(FloorHeight) - X(Speed_) * X(Time_)));
          Time_ = Stored(X(Time_) + X(TimeStep));
          return true;
        }
        // The rise's top is where the next fall starts.
        Rest_ = Height_;
        Phase_ = Phase::Start;
        break;
      case Phase::Done:
        return false;
    }
  }
}

bool BounceSequence::StartFall() {
  if (!(X(FloorHeight) - RestTolerance > X(Rest_))) {
    return false;
  }
  Time_ = 0.0f;
  Phase_ = Phase::Fall;
  return true;
}

void BounceSequence::StartRise() {
  Exponent_ = Stored(X(Exponent_) + X(DampingExponentStep));
  // The rebound's speed comes from the time the fall took, already one step past its last
  // tick.
  Speed_ = Stored(X(Gravity) * X(Time_) / Divisor(Exponent_));
  Time_ = 0.0f;
  Phase_ = Phase::Rise;
}
