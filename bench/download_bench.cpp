// How fast and how lean the download is: the worker (with a stand-in window) fetches a mirror
// of the 28 game files, over 200 MiB in all, from nginx on loopback; curl fetching the same 28
// URLs in one process, in the same run, is the yardstick. Prints the time ratio and the peak
// memory the worker added to the idle process.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "anim/HandOff.h"
#include "download/HttpClient.h"
#include "download/Manifest.h"
#include "download/TDownload.h"
#include "tests/NginxMirror.h"
#include "tests/PlainUiThread.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr int ClientIndex = 18;
constexpr int Rounds = 5;

// The client archive is the largest file, as in the real set.
std::size_t MirrorSize(int index) { return index == ClientIndex ? 24 * MiB : 15 * MiB / 2; }

class QuietWindow : public DownloadWindow {
 public:
  void AppendLogLine(const std::string&) override { ++Lines; }
  void SetProgressPosition(int) override {}
  void SetCounterText(const std::string&) override {}
  void ShowMessage(const std::string& text, const std::string&, MessageIcon) override {
    if (BoxAt == Clock::time_point()) BoxAt = Clock::now();
    BoxText = text;
  }
  void SetOuterHeight(int) override {}
  void ShowLog() override {}
  void EnableDownloadButton() override {}

  int Lines = 0;
  std::string BoxText;
  Clock::time_point BoxAt;
};

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS").
long StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Starts counting the peak resident size afresh from the current size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The worker's run up to its completion box, the collapse not counted.
double RunWorker(const fs::path& gameDir, const mirror::NginxServer& nginx) {
  fs::remove_all(gameDir);
  fs::create_directories(gameDir);
  PlainUiThread ui;
  QuietWindow window;
  const auto start = Clock::now();
  auto* worker = TThread::Create<TDownload>(
      false, TThreadPriority::Lower, window,
      DownloadJob{gameDir.string(), "1.6.2", nginx.GameFilesBaseUrl(), nginx.NativesBaseUrl(), {}});
  while (TThread::RunningCount() > 0) ui.RunPendingOrWait(std::chrono::milliseconds(10));
  worker->WaitFor();
  delete worker;
  if (window.Lines != GameFilesCount || window.BoxText != DoneText) {
    std::fprintf(stderr, "download failed: %s\n", window.BoxText.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(window.BoxAt - start).count();
}

// Flushes curl's files to disk, as the worker's atomic writes do for each of its files.
double FlushFiles(const fs::path& folder) {
  const auto start = Clock::now();
  for (int i = 0; i < GameFilesCount; ++i) {
    const int fd = ::open((folder / std::to_string(i)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double RunCurl(const fs::path& into, const mirror::NginxServer& nginx) {
  fs::remove_all(into);
  fs::create_directories(into);
  std::vector<std::string> args = {"curl", "--silent", "--show-error", "--fail"};
  for (int i = 0; i < GameFilesCount; ++i) {
    args.push_back("--output");
    args.push_back((into / std::to_string(i)).string());
    // What the launcher puts on the wire, "/" separators and all.
    const HttpUrl url =
        ParseHttpUrl(GameFileUrl(i, nginx.GameFilesBaseUrl(), nginx.NativesBaseUrl()));
    args.push_back("http://" + url.Host + ":" + std::to_string(url.Port) + url.Target);
  }
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "curl cannot be started\n");
    std::exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "curl failed\n");
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kv-download-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  std::size_t total = 0, largest = 0;
  for (int i = 0; i < GameFilesCount; ++i) {
    total += MirrorSize(i);
    largest = std::max(largest, MirrorSize(i));
  }
  mirror::WriteMirror(root / "mirror", MirrorSize);
  mirror::NginxServer nginx(root / "mirror", root / "nginx");

  // A first fetch brings the mirror into the page cache for both contenders.
  RunCurl(root / "curl", nginx);

  const long idleKb = StatusKilobytes("VmRSS");
  ResetPeak();
  std::vector<double> worker, curl, curlFlushed;
  for (int round = 0; round < Rounds; ++round) {
    curl.push_back(RunCurl(root / "curl", nginx));
    curlFlushed.push_back(curl.back() + FlushFiles(root / "curl"));
    worker.push_back(RunWorker(root / "game", nginx));
  }
  const long peakKb = StatusKilobytes("VmHWM");
  for (int i = 0; i < GameFilesCount; ++i)
    if (!mirror::SameBytes(mirror::MirrorPath(root / "mirror", i),
                           GameFileLocalPath(i, (root / "game").string(), "1.6.2"))) {
      std::fprintf(stderr, "entry %d differs from the mirror\n", i);
      return 1;
    }
  std::sort(worker.begin(), worker.end());
  std::sort(curl.begin(), curl.end());
  std::sort(curlFlushed.begin(), curlFlushed.end());
  const double workerMedian = worker[Rounds / 2], curlMedian = curl[Rounds / 2];
  const double curlFlushedMedian = curlFlushed[Rounds / 2];

  std::printf("download of 28 files, %.1f MiB in all, largest %.1f MiB, nginx on loopback\n",
              double(total) / MiB, double(largest) / MiB);
  std::printf("  worker (fetch, folders, atomic write with flush): median %.3f s of %d\n",
              workerMedian, Rounds);
  std::printf("  curl, same 28 URLs in one process:                median %.3f s of %d\n",
              curlMedian, Rounds);
  std::printf("  curl, then each of its files flushed to disk:    median %.3f s of %d\n",
              curlFlushedMedian, Rounds);
  std::printf("  time ratio worker / curl: %.2f (aim: at most 1.10)\n", workerMedian / curlMedian);
  std::printf("  time ratio worker / curl with flushed files: %.2f\n",
              workerMedian / curlFlushedMedian);
  const double aboveIdle = double(peakKb - idleKb) / 1024;
  std::printf(
      "  peak memory above idle: %.1f MiB (VmHWM %ld kB, idle VmRSS %ld kB; aim: at most "
      "largest file + 32 = %.1f MiB)\n",
      aboveIdle, peakKb, idleKb, double(largest) / MiB + 32);
  fs::remove_all(root);
  return 0;
}
