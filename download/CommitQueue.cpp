#include "download/CommitQueue.h"

#include <set>

#include "platform/Folders.h"
#include "platform/LauncherError.h"

CommitQueue::CommitQueue(std::function<void(int index)> saved)
    : Saved_(std::move(saved)), Thread_([this] { Run(); }) {}

CommitQueue::~CommitQueue() {
  {
    const std::lock_guard lock(Lock_);
    Stopping_ = true;
  }
  Changed_.notify_all();
  Thread_.join();
  // The writers left in the queue remove their temporary files as they go.
}

void CommitQueue::Add(int index, platform::AtomicFileWriter file) {
  {
    std::unique_lock lock(Lock_);
    Changed_.wait(lock,
                  [this] { return Failure_.Failed() || Queue_.size() + InHand_ < MostWaiting; });
    ThrowIfFailedLocked();
    Queue_.emplace_back(index, std::move(file));
  }
  Changed_.notify_all();
}

void CommitQueue::Finish(RunFailure& failure) {
  std::unique_lock lock(Lock_);
  Changed_.wait(lock, [this] { return Failure_.Failed() || (Queue_.empty() && InHand_ == 0); });
  if (Failure_.Failed()) failure.Add(Failure_.Index(), Failure_.Reason());
}

void CommitQueue::WaitUntilInPlace(int index) {
  std::unique_lock lock(Lock_);
  Changed_.wait(lock, [this, index] {
    return Failure_.Failed() || LastInPlace_ >= index || (Queue_.empty() && InHand_ == 0);
  });
  ThrowIfFailedLocked();
}

void CommitQueue::ThrowIfFailed() {
  const std::lock_guard lock(Lock_);
  ThrowIfFailedLocked();
}

void CommitQueue::ThrowIfFailedLocked() {
  if (Failure_.Failed()) throw CommitFailed(Failure_.Index(), Failure_.Reason());
}

void CommitQueue::Run() {
  std::unique_lock lock(Lock_);
  for (;;) {
    Changed_.wait(lock, [this] { return Stopping_ || (!Queue_.empty() && !Failure_.Failed()); });
    if (Stopping_) return;
    Batch batch;
    batch.swap(Queue_);
    InHand_ = batch.size();
    lock.unlock();
    // Add may hand over more while these are flushed: it waits only once MostWaiting are.
    Changed_.notify_all();
    RunFailure failure;
    PutInPlace(batch, failure);
    batch.clear();  // a file after a failed one goes, with its temporary file
    lock.lock();
    InHand_ = 0;
    if (failure.Failed()) {
      Failure_ = std::move(failure);
      // Nothing after a file that failed is put in place.
      Queue_.clear();
    }
    Changed_.notify_all();
  }
}

void CommitQueue::PutInPlace(Batch& batch, RunFailure& failure) {
  const std::size_t flushed = FlushAll(batch, failure);
  const std::size_t named = NameInOrder(batch, flushed, failure);
  MakeFoldersDurable(batch, named);
  Report(batch, named, failure);
}

std::size_t CommitQueue::FlushAll(Batch& batch, RunFailure& failure) {
  // The disk has been writing each file since its pieces came, so the first flush waits for the
  // disk and the others mostly find their work done.
  for (std::size_t flushed = 0; flushed < batch.size(); ++flushed) {
    try {
      batch[flushed].second.Flush();
    } catch (const std::exception& error) {
      failure.Add(batch[flushed].first, platform::FailureText(error));
      return flushed;
    }
  }
  return batch.size();
}

std::size_t CommitQueue::NameInOrder(Batch& batch, std::size_t flushed, RunFailure& failure) {
  // A file whose flush failed, and every file after it, keep no name.
  for (std::size_t named = 0; named < flushed; ++named) {
    try {
      batch[named].second.Commit(platform::AtomicFileWriter::NameSync::Later);
    } catch (const std::exception& error) {
      failure.Add(batch[named].first, platform::FailureText(error));
      return named;
    }
  }
  return flushed;
}

void CommitQueue::MakeFoldersDurable(const Batch& batch, std::size_t named) {
  // One fsync of each folder serves every name given in it.
  std::set<std::string> folders;
  for (std::size_t i = 0; i < named; ++i) {
    const std::string& path = batch[i].second.Path();
    if (folders.insert(platform::SplitPath(path).Folder).second) platform::SyncFolderOf(path);
  }
}

void CommitQueue::Report(const Batch& batch, std::size_t named, RunFailure& failure) {
  // Each file is reported once it lies in place under its name for good.
  for (std::size_t i = 0; i < named; ++i) {
    try {
      Saved_(batch[i].first);
    } catch (const std::exception& error) {
      failure.Add(batch[i].first, platform::FailureText(error));
      return;
    }
    {
      const std::lock_guard lock(Lock_);
      LastInPlace_ = batch[i].first;
    }
    Changed_.notify_all();
  }
}
