#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "thread/HandOff.h"

// The calling thread plays the UI thread of the hand-off without any toolkit: workers' steps
// run when it calls RunPendingOrWait(). Installed for the whole process while it lives.
class PlainUiThread {
 public:
  PlainUiThread()
      : HandOff_(std::make_shared<HandOff>([this] {
          std::lock_guard guard(Lock_);
          Woken_ = true;
          Wake_.notify_one();
        })) {
    InstallHandOff(HandOff_);
  }
  ~PlainUiThread() { InstallHandOff(nullptr); }
  PlainUiThread(const PlainUiThread&) = delete;
  PlainUiThread& operator=(const PlainUiThread&) = delete;

  HandOff& Get() { return *HandOff_; }

  // Runs the steps queued so far; with none (or once closed), waits up to limit for a wake-up.
  void RunPendingOrWait(std::chrono::milliseconds limit) {
    if (!HandOff_->IsClosed() && HandOff_->RunPending()) return;
    std::unique_lock guard(Lock_);
    Wake_.wait_for(guard, limit, [this] { return Woken_; });
    Woken_ = false;
  }

  // Runs the steps as they come until done() holds or patience has passed; done() then.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done() && std::chrono::steady_clock::now() < deadline)
      RunPendingOrWait(std::chrono::milliseconds(10));
    return done();
  }

 private:
  std::mutex Lock_;
  std::condition_variable Wake_;
  bool Woken_ = false;
  std::shared_ptr<HandOff> HandOff_;
};
