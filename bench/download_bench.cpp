// How fast and how lean the download is: the worker (with a stand-in window) fetches and
// checks a mirror of the 28 game files from nginx on loopback; curl fetching the same 28 URLs in
// one process, in the same run, is the yardstick, and so is the worker with every check off. Two
// mirrors: one of over 200 MiB served as fast as loopback goes, where the worker's own costs show
// most, and one of the real set's sizes served at 100 Mbit/s, as a player's link would. Prints
// the time ratios and the peak memory the worker added to the idle process.

#include <fcntl.h>
#include <malloc.h>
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
#include <utility>
#include <vector>

#include "anim/HandOff.h"
#include "bench/PacedLink.h"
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

// 100 Mbit/s.
constexpr std::size_t LinkBytesPerSecond = 100'000'000 / 8;

// The sizes of the real set: the published ones, and for the native libraries, which publish
// none, estimates of the same order as the libraries themselves.
std::size_t RealSize(int index) {
  constexpr std::size_t NativeSizes[] = {64'000,  66'000, 350'000, 400'000, 220'000,
                                         250'000, 60'000, 62'000,  50'000};
  return index < NativesFirstIndex ? PublishedSums[index].Size
                                   : NativeSizes[index - NativesFirstIndex];
}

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
// Where the download is pointed, and the checks the files there pass.
struct Servers {
  std::string GameFiles, Natives;
  FileChecks Checks;
};

double RunWorker(const fs::path& gameDir, const Servers& servers) {
  fs::remove_all(gameDir);
  fs::create_directories(gameDir);
  PlainUiThread ui;
  QuietWindow window;
  const auto start = Clock::now();
  auto* worker = TThread::Create<TDownload>(
      false, TThreadPriority::Lower, window,
      DownloadJob{
          gameDir.string(), "1.6.2", servers.GameFiles, servers.Natives, {}, servers.Checks});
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

double RunCurl(const fs::path& into, const Servers& servers) {
  fs::remove_all(into);
  fs::create_directories(into);
  std::vector<std::string> args = {"curl", "--silent", "--show-error", "--fail"};
  for (int i = 0; i < GameFilesCount; ++i) {
    args.push_back("--output");
    args.push_back((into / std::to_string(i)).string());
    // What the launcher puts on the wire, "/" separators and all.
    const HttpUrl url = ParseHttpUrl(GameFileUrl(i, servers.GameFiles, servers.Natives));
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

struct Figures {
  double Worker, WorkerUnchecked, Curl, CurlFlushed;  // medians in seconds
};

// Fetches the mirror with curl and with the worker, a round each at a time, and gives the
// medians; the game folder ends as the worker's last round left it.
Figures Measure(const fs::path& root, const Servers& servers) {
  // A first fetch brings the mirror into the page cache for both contenders.
  RunCurl(root / "curl", servers);
  Servers unchecked = servers;
  unchecked.Checks = FileChecks{};
  std::vector<double> worker, workerUnchecked, curl, curlFlushed;
  for (int round = 0; round < Rounds; ++round) {
    curl.push_back(RunCurl(root / "curl", servers));
    curlFlushed.push_back(curl.back() + FlushFiles(root / "curl"));
    workerUnchecked.push_back(RunWorker(root / "game", unchecked));
    worker.push_back(RunWorker(root / "game", servers));
  }
  for (auto* times : {&worker, &workerUnchecked, &curl, &curlFlushed})
    std::sort(times->begin(), times->end());
  for (int i = 0; i < GameFilesCount; ++i)
    if (!mirror::SameBytes(mirror::MirrorPath(root / "mirror", i),
                           GameFileLocalPath(i, (root / "game").string(), "1.6.2"))) {
      std::fprintf(stderr, "entry %d differs from the mirror\n", i);
      std::exit(1);
    }
  return {worker[Rounds / 2], workerUnchecked[Rounds / 2], curl[Rounds / 2],
          curlFlushed[Rounds / 2]};
}

void PrintFigures(const Figures& figures) {
  std::printf("  worker (fetch, folders, atomic write with flush): median %.3f s of %d\n",
              figures.Worker, Rounds);
  std::printf("  worker with every check off:                      median %.3f s of %d\n",
              figures.WorkerUnchecked, Rounds);
  std::printf("  curl, same 28 URLs in one process:                median %.3f s of %d\n",
              figures.Curl, Rounds);
  std::printf("  curl, then each of its files flushed to disk:    median %.3f s of %d\n",
              figures.CurlFlushed, Rounds);
  std::printf("  time ratio worker / curl: %.2f (aim: at most 1.10)\n",
              figures.Worker / figures.Curl);
  std::printf("  time ratio worker / curl with flushed files: %.2f\n",
              figures.Worker / figures.CurlFlushed);
  std::printf("  time ratio worker / worker with every check off: %.2f\n",
              figures.Worker / figures.WorkerUnchecked);
}

std::pair<std::size_t, std::size_t> TotalAndLargest(std::size_t (*sizeOf)(int)) {
  std::size_t total = 0, largest = 0;
  for (int i = 0; i < GameFilesCount; ++i) {
    total += sizeOf(i);
    largest = std::max(largest, sizeOf(i));
  }
  return {total, largest};
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kv-download-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;

  {
    const fs::path fast = root / "loopback";
    const auto [total, largest] = TotalAndLargest(MirrorSize);
    const FileChecks checks = mirror::WriteMirror(fast / "mirror", MirrorSize);
    // The mirror's files were made in memory; what they took goes back to the system, or the
    // worker would run in it unseen and its peak would look smaller than it is.
    malloc_trim(0);
    mirror::NginxServer nginx(fast / "mirror", fast / "nginx");
    const long idleKb = StatusKilobytes("VmRSS");
    ResetPeak();
    const Figures figures =
        Measure(fast, {nginx.GameFilesBaseUrl(), nginx.NativesBaseUrl(), checks});
    const long peakKb = StatusKilobytes("VmHWM");
    std::printf("download of 28 files, %.1f MiB in all, largest %.1f MiB, nginx on loopback\n",
                double(total) / MiB, double(largest) / MiB);
    PrintFigures(figures);
    const double aboveIdle = double(peakKb - idleKb) / 1024;
    std::printf(
        "  peak memory above idle: %.1f MiB (VmHWM %ld kB, idle VmRSS %ld kB; aim: at most "
        "largest file + 32 = %.1f MiB)\n",
        aboveIdle, peakKb, idleKb, double(largest) / MiB + 32);
  }
  {
    const fs::path paced = root / "paced";
    const auto [total, largest] = TotalAndLargest(RealSize);
    const FileChecks checks = mirror::WriteMirror(paced / "mirror", RealSize);
    mirror::NginxServer nginx(paced / "mirror", paced / "nginx");
    PacedLink link(LinkBytesPerSecond);
    const PacedRelay gameFiles(link, nginx.Port(0)), natives(link, nginx.Port(1));
    const auto base = [](const PacedRelay& relay, const char* path) {
      return "http://127.0.0.1:" + std::to_string(relay.Port()) + path;
    };
    const Figures figures = Measure(paced, {base(gameFiles, mirror::GameFilesPath),
                                            base(natives, mirror::NativesPath), checks});
    std::printf(
        "download of the real set's sizes, %.1f MiB in all, largest %.1f MiB, nginx paced at "
        "100 Mbit/s\n",
        double(total) / MiB, double(largest) / MiB);
    PrintFigures(figures);
  }
  fs::remove_all(root);
  return 0;
}
