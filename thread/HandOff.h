#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "platform/LauncherError.h"

// Raised in a worker that hands a step off after the hand-off was closed (the window is
// gone); it ends the worker like any other error escaping its body.
class HandOffClosed : public platform::LauncherError {
 public:
  HandOffClosed();
};

// The synchronous hand-off of short steps from worker threads to the UI thread, without any
// toolkit: the toolkit glue only supplies the wake-up and calls RunPending() when woken.
//
// Steps of all workers run one at a time on the UI thread, in the order they were requested.
// A worker waits until its step has run, and an error the step raised is raised again in the
// worker. The lock guards the queue only: it is never held while a step runs.
class HandOff {
 public:
  // The thread that constructs the hand-off is its UI thread. wake is called (from any
  // thread, with the queue's lock held, so it must not call back into the hand-off) after a
  // request was queued; it must make the UI thread call RunPending() soon, also while the
  // UI thread sits in a modal loop.
  explicit HandOff(std::function<void()> wake);
  HandOff(const HandOff&) = delete;
  HandOff& operator=(const HandOff&) = delete;

  // Runs step on the UI thread and waits until it has run, raising again whatever the step
  // raised. On the UI thread itself the step runs at once. Once closed, raises HandOffClosed
  // without running the step.
  void Run(const std::function<void()>& step);
  // As Run, for a worker's last step, the one that tells the window that its run has ended: a
  // wake-up that fails does not drop it. It stays queued for the UI thread's next RunPending()
  // (the Win32 message loop runs pending steps whenever it goes idle), so that the window is
  // never left waiting for an end that was lost.
  void RunLast(const std::function<void()>& step);

  // UI thread only. Runs the steps requested before the call, oldest first, and tells whether
  // it ran any. The queue is taken one request at a time, so a step that opens a modal loop
  // lets the requests behind it run inside that loop, still in order.
  bool RunPending();

  // Refuses every later request and releases the pending ones with HandOffClosed, without
  // running them. Called on the UI thread once the window is gone.
  void Close();

  bool IsClosed() const;
  // Stops once the hand-off is closed: what a worker reads to learn that the window is gone.
  std::stop_token ClosedToken() const { return Closing_.get_token(); }
  bool IsUiThread() const;
  // Requests waiting for the UI thread.
  std::size_t PendingCount() const;

 private:
  struct Request;
  void Hand(const std::function<void()>& step, bool last);

  std::function<void()> Wake_;
  std::thread::id UiThread_;
  mutable std::mutex Lock_;
  std::deque<std::shared_ptr<Request>> Pending_;
  std::uint64_t RequestCount_ = 0;
  bool Closed_ = false;
  std::stop_source Closing_;
};

// The process's hand-off, used by TThread::Synchronize. Null until one is installed; a worker
// handing off a step without one ends with an error.
void InstallHandOff(std::shared_ptr<HandOff> handOff);
std::shared_ptr<HandOff> InstalledHandOff();
