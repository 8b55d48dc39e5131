#pragma once

#include <string>
#include <utility>

// Where a download run ended: the earliest entry of the list that failed, with its reason.
// Files are fetched, and put in place, in list order, but on two threads, so their failures can
// come to light in another order (a later file's fetch fails before an earlier file's flush
// does). Whichever comes first, every entry before the earliest one is in place, and the run
// ended there: that is the entry it reports.
class RunFailure {
 public:
  // Records that entry index failed for reason, unless an earlier entry, or this one, failed
  // already.
  void Add(int index, std::string reason) {
    if (Failed_ && Index_ <= index) return;
    Failed_ = true;
    Index_ = index;
    Reason_ = std::move(reason);
  }

  bool Failed() const { return Failed_; }
  // The entry and the reason; only for a run that failed.
  int Index() const { return Index_; }
  const std::string& Reason() const { return Reason_; }

 private:
  bool Failed_ = false;
  int Index_ = 0;
  std::string Reason_;
};
