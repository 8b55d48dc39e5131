#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "download/RunFailure.h"
#include "platform/AtomicFileWriter.h"
#include "platform/LauncherError.h"

// Commits fetched files, on a thread of its own, in the order they were handed over: flushes
// them to disk and renames each into its place. Flushing then overlaps fetching the next
// files, where the network would otherwise wait for the disk. The files waiting when the queue
// comes to them are flushed together, so that one wait for the disk serves them all; then each
// takes its name, in order, their folders are fsynced, and saved is called with each index on
// the queue's thread. A file takes its name only once its own bytes are on the disk.
//
// A file that cannot be put in place stops the queue: the files before it are put in place,
// the files handed over after it are discarded, and Add, WaitUntilInPlace and ThrowIfFailed
// raise CommitFailed for it from then on.
class CommitQueue {
 public:
  struct CommitFailed : platform::LauncherError {
    CommitFailed(int index, const std::string& reason)
        : platform::LauncherError(reason), Index(index) {}
    int Index;  // the file that could not be put in place
  };

  // The most files handed over and not yet in place: fetching runs no further ahead of the
  // disk, so a file that cannot be saved ends the run before more requests go out.
  static constexpr std::size_t MostWaiting = 4;

  explicit CommitQueue(std::function<void(int index)> saved);
  // Discards every file not yet in place, with its temporary file, and ends the thread.
  ~CommitQueue();
  CommitQueue(const CommitQueue&) = delete;
  CommitQueue& operator=(const CommitQueue&) = delete;

  // Hands over file, complete and checked, to be put in place; waits while MostWaiting files
  // are not yet in place.
  void Add(int index, platform::AtomicFileWriter file);
  // Waits until every file handed over is in place and its saved call has returned, or one
  // could not be put in place; that one goes into failure.
  void Finish(RunFailure& failure);
  // Waits until the file of index, handed over earlier, is in place and its saved call has
  // returned.
  void WaitUntilInPlace(int index);
  // Raises the failure, if there was one, without waiting.
  void ThrowIfFailed();

 private:
  using Batch = std::deque<std::pair<int, platform::AtomicFileWriter>>;

  void Run();
  // Puts batch in place, in four steps; a file that fails, and every file after it, stays out
  // of place, and the failure goes into failure.
  void PutInPlace(Batch& batch, RunFailure& failure);
  // The steps, each over the files the step before got through; each returns how many it got
  // through.
  std::size_t FlushAll(Batch& batch, RunFailure& failure);
  std::size_t NameInOrder(Batch& batch, std::size_t flushed, RunFailure& failure);
  void MakeFoldersDurable(const Batch& batch, std::size_t named);
  void Report(const Batch& batch, std::size_t named, RunFailure& failure);
  void ThrowIfFailedLocked();

  std::function<void(int)> Saved_;
  std::mutex Lock_;
  std::condition_variable Changed_;
  Batch Queue_;
  std::size_t InHand_ = 0;  // files taken from the queue and not yet in place
  int LastInPlace_ = -1;    // the index of the file put in place last
  bool Stopping_ = false;
  RunFailure Failure_;
  std::thread Thread_;  // last: starts once everything above is ready
};
