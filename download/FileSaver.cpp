#include "download/FileSaver.h"

FileSaver::FileSaver(std::function<void(int index)> saved)
    : Saved_(std::move(saved)), Thread_([this] { Run(); }) {}

FileSaver::~FileSaver() {
  {
    const std::lock_guard lock(Lock_);
    Stopping_ = true;
  }
  Changed_.notify_all();
  Thread_.join();
  // The writers left in the queue remove their temporary files as they go.
}

void FileSaver::Save(int index, platform::AtomicFileWriter file) {
  {
    std::unique_lock lock(Lock_);
    // One file in the saver's hands at a time: the next fetch overlaps its flush, no more, so
    // a file that cannot be saved ends the run before further requests go out.
    Changed_.wait(lock, [this] { return Failure_ || (Queue_.empty() && !Busy_); });
    ThrowIfFailedLocked();
    Queue_.emplace_back(index, std::move(file));
  }
  Changed_.notify_all();
}

void FileSaver::Finish() {
  std::unique_lock lock(Lock_);
  Changed_.wait(lock, [this] { return Failure_ || (Queue_.empty() && !Busy_); });
  ThrowIfFailedLocked();
}

void FileSaver::ThrowIfFailed() {
  const std::lock_guard lock(Lock_);
  ThrowIfFailedLocked();
}

void FileSaver::ThrowIfFailedLocked() {
  if (!Failure_) return;
  try {
    std::rethrow_exception(Failure_->second);
  } catch (const std::exception& error) {
    throw SaveFailed(Failure_->first, error.what());
  }
}

void FileSaver::Run() {
  std::unique_lock lock(Lock_);
  for (;;) {
    Changed_.wait(lock, [this] { return Stopping_ || (!Queue_.empty() && !Failure_); });
    if (Stopping_) return;
    auto [index, file] = std::move(Queue_.front());
    Queue_.pop_front();
    Busy_ = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      file.Commit();
      Saved_(index);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    Busy_ = false;
    if (failure) {
      Failure_.emplace(index, failure);
      // Nothing after a file that failed is put in place.
      Queue_.clear();
    }
    Changed_.notify_all();
  }
}
