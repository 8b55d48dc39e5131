#pragma once

#include "anim/AnimatedWindow.h"
#include "thread/TThread.h"

// The collapse's worker: shrinks the window back after a completed download (CollapseSequence),
// one height handed to the UI thread per tick with a 1 ms pause after each, and tells the window
// in the last tick that the collapse has ended; a collapse that breaks off shows why
// (AnimatedWindow::ReportError) and tells the window all the same. The form starts it,
// self-disposing, at priority Lower, once the download has reported its end:
//
//   TThread::Create<CollapseThread>(true, TThreadPriority::Lower, window);
class CollapseThread : public TThread {
 public:
  explicit CollapseThread(AnimatedWindow& window);

 protected:
  void Execute() override;

 private:
  void Collapse();

  AnimatedWindow& Window_;
  // The current tick's height; written by the body between hand-offs, read by the step during
  // one.
  float CollapseHeight = 0.0f;
};
