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

// Puts fetched files in place, one at a time and in the order they were handed over, on a
// thread of its own: flushing one file to disk then overlaps fetching the next, where the
// network would otherwise wait for the disk. Once a file is in place under its name, saved is
// called with its index on the saver's thread.
//
// A file that cannot be put in place stops the saver: the files handed over after it are
// discarded, and Save, Finish and ThrowIfFailed raise SaveFailed for it from then on.
class FileSaver {
 public:
  struct SaveFailed : std::runtime_error {
    SaveFailed(int index, const std::string& reason) : std::runtime_error(reason), Index(index) {}
    int Index;  // the file that could not be put in place
  };

  explicit FileSaver(std::function<void(int index)> saved);
  // Discards every file not yet in place, with its temporary file, and ends the thread.
  ~FileSaver();
  FileSaver(const FileSaver&) = delete;
  FileSaver& operator=(const FileSaver&) = delete;

  // Hands over file, complete and checked, to be put in place, once the file handed over before
  // it is in place.
  void Save(int index, platform::AtomicFileWriter file);
  // Waits until every file handed over is in place and its saved call has returned.
  void Finish();
  // Raises the failure, if there was one, without waiting.
  void ThrowIfFailed();

 private:
  void Run();
  void ThrowIfFailedLocked();

  std::function<void(int)> Saved_;
  std::mutex Lock_;
  std::condition_variable Changed_;
  std::deque<std::pair<int, platform::AtomicFileWriter>> Queue_;
  bool Busy_ = false;  // a file is being put in place
  bool Stopping_ = false;
  std::optional<std::pair<int, std::exception_ptr>> Failure_;
  std::thread Thread_;  // last: starts once everything above is ready
};
