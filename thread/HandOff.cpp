#include "thread/HandOff.h"

#include <exception>
#include <utility>

#include "platform/LauncherError.h"
#include "thread/ThreadTexts.h"

HandOffClosed::HandOffClosed() : platform::LauncherError(WindowClosedText) {}

struct HandOff::Request {
  const std::function<void()>* Step = nullptr;
  std::uint64_t Number = 0;
  std::exception_ptr Error;
  bool Done = false;
  std::condition_variable Finished;
};

HandOff::HandOff(std::function<void()> wake)
    : Wake_(std::move(wake)), UiThread_(std::this_thread::get_id()) {}

void HandOff::Run(const std::function<void()>& step) { Hand(step, false); }

void HandOff::RunLast(const std::function<void()>& step) { Hand(step, true); }

void HandOff::Hand(const std::function<void()>& step, bool last) {
  if (IsUiThread()) {
    if (IsClosed()) {
      throw HandOffClosed();
    }
    step();
    return;
  }
  auto request = std::make_shared<Request>();
  request->Step = &step;
  std::unique_lock lock(Lock_);
  if (Closed_) {
    throw HandOffClosed();
  }
  request->Number = ++RequestCount_;
  Pending_.push_back(request);
  try {
    Wake_();
  } catch (...) {
    // Never leave behind a request whose step is about to go out of scope. A last step stays:
    // this call waits for it, and the UI thread's next pass runs it.
    if (!last) {
      Pending_.pop_back();
      throw;
    }
  }
  request->Finished.wait(lock, [&] { return request->Done; });
  if (request->Error) {
    std::rethrow_exception(request->Error);
  }
}

bool HandOff::RunPending() {
  std::unique_lock lock(Lock_);
  // Requests that arrive while these steps run wait for the next call, so a worker that
  // requests again at once cannot keep the UI thread here.
  const std::uint64_t last = RequestCount_;
  bool ranAny = false;
  while (!Pending_.empty() && Pending_.front()->Number <= last) {
    std::shared_ptr<Request> request = std::move(Pending_.front());
    Pending_.pop_front();
    if (!Pending_.empty()) {
      // The step may open a modal loop (the completion box), and such a loop need not deliver
      // wake-ups that were already queued before it began (Qt's GLib dispatcher does not): ask
      // for a fresh one, so the requests behind this step run while it is open.
      try {
        Wake_();
      } catch (...) {
        // Their own wake-ups are still queued; they run when this step has ended.
      }
    }
    lock.unlock();
    std::exception_ptr error;
    try {
      (*request->Step)();
    } catch (...) {
      // The error belongs to the worker that asked for the step; the UI thread goes on.
      error = std::current_exception();
    }
    ranAny = true;
    lock.lock();
    request->Error = std::move(error);
    request->Done = true;
    request->Finished.notify_one();
  }
  return ranAny;
}

void HandOff::Close() {
  std::lock_guard lock(Lock_);
  Closed_ = true;
  Closing_.request_stop();
  for (const auto& request : Pending_) {
    request->Error = std::make_exception_ptr(HandOffClosed());
    request->Done = true;
    request->Finished.notify_one();
  }
  Pending_.clear();
}

bool HandOff::IsClosed() const {
  std::lock_guard lock(Lock_);
  return Closed_;
}

bool HandOff::IsUiThread() const { return std::this_thread::get_id() == UiThread_; }

std::size_t HandOff::PendingCount() const {
  std::lock_guard lock(Lock_);
  return Pending_.size();
}

namespace {

std::mutex& InstalledLock() {
  // Never destroyed: a worker still running while the program exits may look it up.
  static auto* lock = new std::mutex;
  return *lock;
}

std::shared_ptr<HandOff>& Installed() {
  static auto* installed = new std::shared_ptr<HandOff>;
  return *installed;
}

}  // namespace

void InstallHandOff(std::shared_ptr<HandOff> handOff) {
  std::lock_guard lock(InstalledLock());
  Installed() = std::move(handOff);
}

std::shared_ptr<HandOff> InstalledHandOff() {
  std::lock_guard lock(InstalledLock());
  return Installed();
}
