#include "download/FileSaver.h"

#include <set>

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
    Changed_.wait(lock, [this] { return Failure_ || Queue_.size() + InHand_ < MostWaiting; });
    ThrowIfFailedLocked();
    Queue_.emplace_back(index, std::move(file));
  }
  Changed_.notify_all();
}

void FileSaver::Finish() {
  std::unique_lock lock(Lock_);
  Changed_.wait(lock, [this] { return Failure_ || (Queue_.empty() && InHand_ == 0); });
  ThrowIfFailedLocked();
}

void FileSaver::WaitUntilInPlace(int index) {
  std::unique_lock lock(Lock_);
  Changed_.wait(lock, [this, index] {
    return Failure_ || LastInPlace_ >= index || (Queue_.empty() && InHand_ == 0);
  });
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
    std::deque<std::pair<int, platform::AtomicFileWriter>> batch;
    batch.swap(Queue_);
    InHand_ = batch.size();
    lock.unlock();
    // Save may hand over more while these are flushed: it waits only once MostWaiting are.
    Changed_.notify_all();
    auto failure = PutInPlace(batch);
    batch.clear();  // a file after a failed one goes, with its temporary file
    lock.lock();
    InHand_ = 0;
    if (failure) {
      Failure_ = std::move(failure);
      // Nothing after a file that failed is put in place.
      Queue_.clear();
    }
    Changed_.notify_all();
  }
}

std::optional<std::pair<int, std::exception_ptr>> FileSaver::PutInPlace(
    std::deque<std::pair<int, platform::AtomicFileWriter>>& batch) {
  // All flushed first: the disk has been writing each file since its pieces came, so the
  // first flush waits for the disk and the others mostly find their work done. Then the names,
  // in order, and the folders made durable once for all of them; a file whose flush failed,
  // and every file after it, keep none.
  std::optional<std::pair<int, std::exception_ptr>> failure;
  std::size_t flushed = 0;
  for (; flushed < batch.size(); ++flushed) {
    try {
      batch[flushed].second.Flush();
    } catch (...) {
      failure.emplace(batch[flushed].first, std::current_exception());
      break;
    }
  }
  std::size_t named = 0;
  for (; named < flushed; ++named) {
    try {
      batch[named].second.Commit(platform::AtomicFileWriter::NameSync::Later);
    } catch (...) {
      failure.emplace(batch[named].first, std::current_exception());
      break;
    }
  }
  std::set<std::string> folders;
  for (std::size_t i = 0; i < named; ++i) {
    const std::string& path = batch[i].second.Path();
    if (folders.insert(path.substr(0, path.find_last_of(platform::FolderPartEnds) + 1)).second)
      platform::SyncFolderOf(path);
  }
  // Each file is reported once it lies in place under its name for good.
  for (std::size_t i = 0; i < named; ++i) {
    try {
      Saved_(batch[i].first);
    } catch (...) {
      return std::pair{batch[i].first, std::current_exception()};
    }
    {
      const std::lock_guard lock(Lock_);
      LastInPlace_ = batch[i].first;
    }
    Changed_.notify_all();
  }
  return failure;
}
