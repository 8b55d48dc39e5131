#pragma once

// What the animation workers may change in the main window. Every call is made on the UI
// thread, inside a hand-off.
class AnimatedWindow {
 public:
  virtual ~AnimatedWindow() = default;

  // Sets the window's outer height (frame and caption included) in pixels.
  virtual void SetOuterHeight(int height) = 0;
  // Makes the log box visible.
  virtual void ShowLog() = 0;
  // Enables the download button again.
  virtual void EnableDownloadButton() = 0;
};
