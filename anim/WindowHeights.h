#pragma once

// The heights of the launcher's window, in pixels at the design's scale, in one place: the
// design's client area, what the design's caption and frame add to it, and the outer heights
// that the motions (anim/Bounce.h, anim/Collapse.h) pass through.

// The client area of the compact window.
inline constexpr int DesignClientHeight = 377;
// What the design's caption and frame add to the client area. Where a window manager owns the
// real frame (Linux), outer heights map to client heights by it.
inline constexpr int CaptionAndFrameHeight = 29;
// The compact window's outer height: where the bounce starts and the collapse ends.
inline constexpr float CompactHeight = DesignClientHeight + CaptionAndFrameHeight;
// The floor the bounce falls onto: the grown window's outer height.
inline constexpr float FloorHeight = 595.0f;
// The collapse counts down from here; its first tick already shows one pixel less.
inline constexpr float CollapseStartHeight = 585.0f;

static_assert(CompactHeight == 406.0f);
