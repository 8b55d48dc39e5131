#pragma once

#include "anim/AnimatedWindow.h"
#include "thread/TThread.h"

// The bounce's worker (the design's TFormThread): grows the window with the bounce
// (BounceSequence), one height handed to the UI thread per tick with a 1 ms pause after each,
// then tells the window that the bounce has ended and ends; a bounce that breaks off shows why
// (AnimatedWindow::ReportError) and tells the window all the same. The download button's handler
// starts it, self-disposing, at priority Higher:
//
//   TThread::Create<TFormThread>(true, TThreadPriority::Higher, window);
class TFormThread : public TThread {
 public:
  explicit TFormThread(AnimatedWindow& window);

 protected:
  void Execute() override;

 private:
  void Bounce();
  // Steps, run on the UI thread while the worker waits.
  void ApplyHeight();
  // The last step: the window shows its log, and learns with it that the bounce has ended
  // (AnimatedWindow::BounceEnded), which may give the download button back.
  void ShowLog();

  AnimatedWindow& Window_;
  // The last tick's height before rounding; written by the body between hand-offs, read by
  // ApplyHeight during one.
  float BounceHeight = 0.0f;
};
