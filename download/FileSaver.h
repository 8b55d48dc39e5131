#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/FileSystem.h"

// Puts fetched files in place in the order they were handed over, on a thread of its own:
// flushing files to disk then overlaps fetching the next ones, where the network would
// otherwise wait for the disk. The files waiting when the saver comes to them are flushed
// together, so that one wait for the disk serves them all; then each takes its name, in order,
// and saved is called with its index on the saver's thread. A file takes its name only once
// its own bytes are on the disk.
//
// A file that cannot be put in place stops the saver: the files before it are put in place,
// the files handed over after it are discarded, and Save, Finish and ThrowIfFailed raise
// SaveFailed for it from then on.
class FileSaver {
 public:
  struct SaveFailed : std::runtime_error {
    SaveFailed(int index, const std::string& reason) : std::runtime_error(reason), Index(index) {}
    int Index;  // the file that could not be put in place
  };

  // The most files handed over and not yet in place: fetching runs no further ahead of the
  // disk, so a file that cannot be saved ends the run before more requests go out.
  static constexpr std::size_t MostWaiting = 4;

  explicit FileSaver(std::function<void(int index)> saved);
  // Discards every file not yet in place, with its temporary file, and ends the thread.
  ~FileSaver();
  FileSaver(const FileSaver&) = delete;
  FileSaver& operator=(const FileSaver&) = delete;

  // Hands over file, complete and checked, to be put in place; waits while MostWaiting files
  // are not yet in place.
  void Save(int index, platform::AtomicFileWriter file);
  // Waits until every file handed over is in place and its saved call has returned.
  void Finish();
  // Waits until the file of index, handed over earlier, is in place and its saved call has
  // returned.
  void WaitUntilInPlace(int index);
  // Raises the failure, if there was one, without waiting.
  void ThrowIfFailed();

 private:
  void Run();
  // Puts batch in place; the index of the file that failed, with its error, if one did.
  std::optional<std::pair<int, std::exception_ptr>> PutInPlace(
      std::deque<std::pair<int, platform::AtomicFileWriter>>& batch);
  void ThrowIfFailedLocked();

  std::function<void(int)> Saved_;
  std::mutex Lock_;
  std::condition_variable Changed_;
  std::deque<std::pair<int, platform::AtomicFileWriter>> Queue_;
  std::size_t InHand_ = 0;  // files taken from the queue and not yet in place
  int LastInPlace_ = -1;    // the index of the file put in place last
  bool Stopping_ = false;
  std::optional<std::pair<int, std::exception_ptr>> Failure_;
  std::thread Thread_;  // last: starts once everything above is ready
};
