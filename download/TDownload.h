#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "download/CommitQueue.h"
#include "download/CounterText.h"
#include "download/DownloadSettings.h"
#include "download/DownloadTexts.h"
#include "download/DownloadWindow.h"
#include "download/HttpClient.h"
#include "download/RunFailure.h"
#include "platform/FileLock.h"
#include "thread/TThread.h"

// What a download run needs, taken on the UI thread when the run is started: the run never
// reads the window's fields or the shared settings itself.
struct DownloadJob {
  std::string GameDir;
  std::string Version;  // the version text at the click; only the natives follow it
  // The file servers and what each file must be to be kept. Left out, a job takes the build's,
  // so no caller can forget the checks into an unchecked run.
  DownloadSettings Settings;
  HttpTimeouts Timeouts;
  // The most a body may have where its check does not know the file's size.
  std::uint64_t UnsizedBodyLimit = MaxBodySize;
  // Stops once the window is gone: the run then stops at the next chance instead of fetching
  // or writing on for a program that is ending, and tells the window nothing more.
  std::stop_token WindowClosed;
};

// The download worker: fetches the game files in manifest order (unpacking the native libraries
// from their archives where the system's list says so), checks each against its
// expected sum, size or archive as it arrives, saves each, reports each in the window's log,
// bar and counter, and ends with a box: the completion box, or an error box at the file where
// the run ended (a fetch, a check or a write that failed; a file that fails its check replaces
// nothing). Then it tells the window that the run has ended (DownloadWindow::DownloadEnded).
// A run holds the game folder (DownloadLockName) for itself: while another run holds it, the
// run shows an error box instead and touches nothing. Under the hold it first removes the
// temporary files an interrupted run left in the folders of the list. Create it
// self-disposing:
//
//   TThread::Create<TDownload>(true, TThreadPriority::Lower, window, job);
class TDownload : public TThread {
 public:
  TDownload(DownloadWindow& window, DownloadJob job);

  // The fields the UI thread reads during a hand-off, written before each by the worker's
  // commit queue, on its thread.
  std::uint8_t FileIndex = 0;  // the entry saved last
  std::string LogLine;         // "Скачан " and its log name
  std::uint8_t Percent = 0;    // the bar's position for it

 protected:
  void Execute() override;

 private:
  // The run's steps: hold the game folder, fetch the files, end the run.
  void Download();
  // Takes the game folder's lock into hold and removes what an interrupted run left there; the
  // text of the refusal when another run holds the folder or the lock cannot be taken.
  std::optional<std::string> HoldGameFolder(std::optional<platform::FileLock>& hold);
  // Fetches the files of the list and puts each in place, with its progress step; where the run
  // ended early, the failure. A run stopped because the window is gone fetches no further.
  RunFailure FetchAll();
  // Shows the run's last box, the completion box or errorText in an error box, and tells the
  // window that the run has ended; nothing once the window is gone.
  void EndRun(DownloadEnd end, const std::string& errorText = {});

  // Fetches entry index into a temporary file beside its place and checks it; the file is
  // whole and checked when returned, to be put in place by the commit queue.
  platform::AtomicFileWriter Fetch(HttpClient& client, CommitQueue& committer, int index);
  // Takes the native library of entry index out of its archive in the game folder.
  platform::AtomicFileWriter Unpack(int index);
  // Reports entry index in the window once it is in place; runs on the commit queue's thread.
  void ReportSaved(int index);

  bool WindowGone() const { return Job_.WindowClosed.stop_requested(); }

  // A step that runs on the UI thread.
  void UpdateProgress();

  DownloadWindow& Window_;
  const DownloadJob Job_;
  bool Ended_ = false;  // the window has been told that the run ended
};

// The lock file a run holds in the game folder from its first request until its last file is
// in place; it is gone again once the run lets go.
inline constexpr const char* DownloadLockName = ".kestorin-download.lock";
std::string DownloadLockPath(const std::string& gameDir);

// The bar's position after entry index: index × 100 / (the list's last index) rounded to the
// nearest whole number, halves up, so the first file leaves it at 0 and the last brings it to
// 100.
int ProgressPercent(int index);
