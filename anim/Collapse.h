#pragma once

#include "anim/AnimatedWindow.h"
#include "anim/Bounce.h"

// The collapse: after a completed download, the window shrinks back one pixel per tick, from
// 584 down to the compact 406 (179 ticks; the start value 585 is never shown). In its last
// tick the window is told that the collapse has ended (AnimatedWindow::CollapseEnded) just
// before it gets the compact height. It runs on a worker's thread (CollapseThread), which hands
// each tick to the UI thread:
//
//   CollapseSequence collapse;
//   while (collapse.Next()) use(collapse.Height());
class CollapseSequence {
 public:
  // Computes the next tick; false once the compact height has been reached (Height() then
  // keeps it).
  bool Next();
  float Height() const { return Height_; }

 private:
  float Height_ = CollapseStartHeight;
};

// The collapse's step, on the UI thread: sets the window to collapseHeight; at the compact
// height (the last tick only) it first tells the window that the collapse has ended.
void CollapseStep(AnimatedWindow& window, float collapseHeight);
