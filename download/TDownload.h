#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "anim/TThread.h"
#include "download/DownloadSettings.h"
#include "download/DownloadTexts.h"
#include "download/DownloadWindow.h"
#include "download/FileSaver.h"
#include "download/HttpClient.h"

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
};

// The download worker: fetches the game files in manifest order (unpacking the native libraries
// from their archives where the system's list says so), checks each against its
// expected sum, size or archive as it arrives, saves each, reports each in the window's log,
// bar and counter, shows the completion box and then shrinks the window back. A fetch, a check
// or a write that fails ends the run at that file with an error box, and the download button
// becomes usable again; a file that fails its check replaces nothing. A run holds the game
// folder (DownloadLockName) for itself: while another run holds it, the run shows an error box
// instead and touches nothing. Under the hold it first removes the temporary files an
// interrupted run left in the folders of the list. Create it self-disposing:
//
//   TThread::Create<TDownload>(true, TThreadPriority::Lower, window, job);
class TDownload : public TThread {
 public:
  TDownload(DownloadWindow& window, DownloadJob job);

  // The fields the UI thread reads during a hand-off, written before each by the worker's saver
  // (progress) or the worker itself (collapse), never by both at once.
  std::uint8_t FileIndex = 0;  // the entry saved last
  std::string LogLine;         // "Скачан " and its log name
  std::uint8_t Percent = 0;    // the bar's position for it
  float CollapseHeight = 0;    // the collapse's current height

 protected:
  void Execute() override;

 private:
  // Fetches and saves the files of the list with their progress steps; false when the run ended
  // early (a failure, already reported, or the window gone).
  bool FetchAll();
  // Fetches entry index into a temporary file beside its place and checks it; the file is
  // whole and checked when returned, to be put in place by the saver.
  platform::AtomicFileWriter Fetch(HttpClient& client, FileSaver& saver, int index);
  // Takes the native library of entry index out of its archive in the game folder.
  platform::AtomicFileWriter Unpack(int index);
  // Reports entry index in the window once it is in place; runs on the saver's thread.
  void ReportSaved(int index);
  // Ends the run with an error box saying text, unless the window is gone, and makes the
  // download button usable again; always false.
  bool EndWithError(const std::string& text);

  // Steps that run on the UI thread.
  void UpdateProgress();
  void CollapseStep();

  DownloadWindow& Window_;
  const DownloadJob Job_;
};

// The lock file a run holds in the game folder from its first request until its last file is
// in place; it is gone again once the run lets go.
inline constexpr const char* DownloadLockName = ".kestorin-download.lock";
std::string DownloadLockPath(const std::string& gameDir);

// The bar's position after entry index: index × 100 / (the list's last index) rounded to the
// nearest whole number, halves up, so the first file leaves it at 0 and the last brings it to
// 100.
int ProgressPercent(int index);

// The counter after entry index: "(index + 1/total)", the total of this system's list.
std::string CounterText(int index);
