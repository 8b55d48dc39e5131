#pragma once

#include <functional>

#include "anim/AnimatedWindow.h"

// The collapse: after a download, the window shrinks back one pixel per tick, from 584 down
// to the compact 406 (179 ticks; the start value 585 is never shown), and the download
// button becomes usable again in the last tick.
//
// It is the end of the download worker's body and runs on that worker's thread, handing each
// tick to the UI thread. The worker keeps the current height in its own field CollapseHeight
// (a float) and has a step CollapseStep; this is how TDownload uses it:
//
//   // in the body, after the completion message has been closed:
//   RunCollapse(CollapseHeight, [this] {
//     Synchronize([this] { CollapseStep(); });
//     Pause();
//   });
//
//   // the step, on the UI thread while the worker waits:
//   void TDownload::CollapseStep() { ApplyCollapseHeight(window, CollapseHeight); }
//
// RunCollapse sets collapseHeight before each tick; a tick must hand off a step that reads it
// and must pause, as above. An error raised by tick (a step that failed, or the window having
// closed) leaves RunCollapse at once and ends the worker like any other.
void RunCollapse(float& collapseHeight, const std::function<void()>& tick);

// The collapse's step, on the UI thread: enables the download button when collapseHeight is
// the compact height (the last tick only), then sets the window to that height.
void ApplyCollapseHeight(AnimatedWindow& window, float collapseHeight);
