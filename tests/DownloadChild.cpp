// A download run in a process of its own, for tests that end it as a crash would:
//
//   kv_download_child <game folder> <game-file base URL> <natives base URL> <version>
//
// It runs one download, unchecked, as the window would start it, and prints every box it shows;
// whoever started it kills it.

#include <chrono>
#include <cstdio>
#include <string>

#include "download/TDownload.h"
#include "tests/PlainUiThread.h"

namespace {

// The window of the run: what the worker shows goes to the output.
class PrintedWindow : public DownloadWindow {
 public:
  void AppendLogLine(const std::string&) override {}
  void SetProgressPosition(int) override {}
  void SetCounterText(const std::string&) override {}
  void ShowMessage(const std::string& text, const std::string&, MessageIcon) override {
    std::printf("box: %s\n", text.c_str());
    std::fflush(stdout);
  }
  void DownloadEnded(DownloadEnd) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <game folder> <files URL> <natives URL> <version>\n", argv[0]);
    return 2;
  }
  PlainUiThread ui;
  PrintedWindow window;
  DownloadJob job;
  job.GameDir = argv[1];
  job.Settings.GameFilesBaseUrl = argv[2];
  job.Settings.NativesBaseUrl = argv[3];
  job.Version = argv[4];
  job.Settings.Checks = FileChecks{};
  TThread::Create<TDownload>(true, TThreadPriority::Lower, window, job);
  while (TThread::RunningCount() > 0) ui.RunPendingOrWait(std::chrono::milliseconds(10));
  return 0;
}
