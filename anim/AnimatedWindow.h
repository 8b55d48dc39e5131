#pragma once

#include <exception>

// What the animation workers may change in the main window, and what they tell it. Every call
// is made on the UI thread, inside a hand-off.
class AnimatedWindow {
 public:
  virtual ~AnimatedWindow() = default;

  // Sets the window's outer height (frame and caption included) in pixels.
  virtual void SetOuterHeight(int height) = 0;
  // The bounce has come to rest at the grown height: its last step.
  virtual void BounceEnded() = 0;
  // The collapse has reached its last tick: told just before the compact height is set.
  virtual void CollapseEnded() = 0;
  // A motion broke off (a step that failed, a wake-up the system refused): shows why. The
  // motion's end (BounceEnded, CollapseEnded) follows all the same.
  virtual void ReportError(const std::exception& error) = 0;
};
