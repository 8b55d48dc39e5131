#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "anim/TThread.h"
#include "download/DownloadTexts.h"
#include "download/DownloadWindow.h"
#include "download/FileCheck.h"
#include "download/HttpClient.h"

// What a download run needs, taken on the UI thread when the run is started: the run never
// reads the window's fields or the shared settings itself.
struct DownloadJob {
  std::string GameDir;
  std::string Version;  // the version text at the click; only the natives follow it
  std::string GameFilesBaseUrl;
  std::string NativesBaseUrl;
  HttpTimeouts Timeouts;
  // What each file must be to be kept. Left out, a job takes the process's checks as they
  // stand when it is made, so no caller can forget them into an unchecked run.
  FileChecks Checks = ChecksForRun();
};

// The download worker: fetches the 28 game files in manifest order, checks each against its
// expected sum, size or archive as it arrives, saves each, reports each in the window's log,
// bar and counter, shows the completion box and then shrinks the window back. A fetch, a check
// or a write that fails ends the run at that file with an error box, and the download button
// becomes usable again; a file that fails its check replaces nothing. Create it
// self-disposing:
//
//   TThread::Create<TDownload>(true, TThreadPriority::Lower, window, job);
class TDownload : public TThread {
 public:
  TDownload(DownloadWindow& window, DownloadJob job);

  // The fields the UI thread reads during a hand-off, written by the worker before each.
  std::uint8_t FileIndex = 0;  // the entry saved last
  std::string LogLine;         // "Скачан " and its log name
  std::uint8_t Percent = 0;    // the bar's position for it
  float CollapseHeight = 0;    // the collapse's current height

 protected:
  void Execute() override;

 private:
  // Fetches and saves the 28 files with their progress steps; false when the run ended early
  // (a failure, already reported, or the window gone).
  bool FetchAll();

  // Steps that run on the UI thread.
  void UpdateProgress();
  void CollapseStep();

  DownloadWindow& Window_;
  const DownloadJob Job_;
};

// The bar's position after entry index: index × 100 / 27 rounded to the nearest whole number
// (no entry falls halfway), so the first file leaves it at 0 and the last brings it to 100.
int ProgressPercent(int index);

// The counter after entry index: "(index + 1/28)". The total is fixed text.
std::string CounterText(int index);
