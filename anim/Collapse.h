#pragma once

#include <functional>

#include "anim/AnimatedWindow.h"

// The collapse: after a completed download, the window shrinks back one pixel per tick, from
// 584 down to the compact 406 (179 ticks; the start value 585 is never shown). In its last
// tick the window is told that the collapse has ended (AnimatedWindow::CollapseEnded) just
// before it gets the compact height.
//
// It runs on a worker's thread (CollapseThread), which hands each tick to the UI thread. The
// worker keeps the current height in its own field CollapseHeight (a float):
//
//   RunCollapse(CollapseHeight, [this] {
//     Synchronize([this] { CollapseStep(Window_, CollapseHeight); });
//     Pause();
//   });
//
// RunCollapse sets collapseHeight before each tick; a tick must hand off a step that reads it
// and must pause, as above. An error raised by tick (a step that failed, or the window having
// closed) leaves RunCollapse at once and ends the worker like any other.
void RunCollapse(float& collapseHeight, const std::function<void()>& tick);

// The collapse's step, on the UI thread: sets the window to collapseHeight; at the compact
// height (the last tick only) it first tells the window that the collapse has ended.
void CollapseStep(AnimatedWindow& window, float collapseHeight);
