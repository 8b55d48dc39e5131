// How fast and how lean the download is: the worker (with a stand-in window) fetches and
// checks a mirror of the game files from nginx on loopback; curl fetching the same URLs in one
// process, in the same run, is the yardstick (as it is, and with its files flushed to disk as
// the worker's are), and so is the worker with every check off. Three mirrors: files of 1 to
// 64 MiB served as fast as loopback goes, where the worker's own costs show most, and the real
// set's sizes served at 1 Gbit/s and at 100 Mbit/s, as a player's network would. Prints the time
// ratios and the peak memory the worker added to the idle process.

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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/PacedLink.h"
#include "download/HttpClient.h"
#include "download/Manifest.h"
#include "download/TDownload.h"
#include "tests/NginxMirror.h"
#include "tests/PlainUiThread.h"
#include "thread/HandOff.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr int Rounds = 5;
// The large mirror writes over half a gigabyte a round, for each contender.
constexpr int LargeRounds = 3;

// 1 Gbit/s and 100 Mbit/s.
constexpr std::size_t GigabitBytesPerSecond = 1'000'000'000 / 8;
constexpr std::size_t HundredMegabitBytesPerSecond = 100'000'000 / 8;

// The sizes of the real set: the published ones, and for the native libraries, which publish
// none, estimates of the same order as the libraries themselves.
std::size_t RealSize(int index) {
  constexpr std::size_t NativeSizes[] = {64'000,  66'000, 350'000, 400'000, 220'000,
                                         250'000, 60'000, 62'000,  50'000};
  return index < NativesFirstIndex ? PublishedSums[index].Size
                                   : NativeSizes[index - NativesFirstIndex];
}

// Files of 1 to 64 MiB, the client archive the largest, as in the real set. The natives
// archives keep their real sizes: the native libraries are read out of them whole.
std::size_t LargeSize(int index) {
  if (index == JinputNativesArchive || index == LwjglNativesArchive || index >= NativesFirstIndex)
    return RealSize(index);
  return MiB + static_cast<std::size_t>(index) * 63 * MiB / ClientIndex;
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
  void DownloadEnded(DownloadEnd) override {}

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
  DownloadJob job;
  job.GameDir = gameDir.string();
  job.Version = "1.6.2";
  job.Settings = DownloadSettings{servers.GameFiles, servers.Natives, servers.Checks};
  const auto start = Clock::now();
  auto* worker = TThread::Create<TDownload>(false, TThreadPriority::Lower, window, std::move(job));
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
    if (IsUnpacked(i)) continue;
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
    if (IsUnpacked(i)) continue;  // curl has no part in unpacking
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
  int Rounds;
};

// Fetches the mirror with curl and with the worker, a round each at a time, and gives the
// medians; the game folder ends as the worker's last round left it.
Figures Measure(const fs::path& root, const Servers& servers, int rounds) {
  // A first fetch brings the mirror into the page cache for both contenders.
  RunCurl(root / "curl", servers);
  Servers unchecked = servers;
  unchecked.Checks = FileChecks{};
  std::vector<double> worker, workerUnchecked, curl, curlFlushed;
  for (int round = 0; round < rounds; ++round) {
    curl.push_back(RunCurl(root / "curl", servers));
    curlFlushed.push_back(curl.back() + FlushFiles(root / "curl"));
    workerUnchecked.push_back(RunWorker(root / "game", unchecked));
    worker.push_back(RunWorker(root / "game", servers));
  }
  for (auto* times : {&worker, &workerUnchecked, &curl, &curlFlushed})
    std::sort(times->begin(), times->end());
  for (int i = 0; i < GameFilesCount; ++i)
    if (!IsUnpacked(i) &&
        !mirror::SameBytes(mirror::MirrorPath(root / "mirror", i),
                           GameFileLocalPath(i, (root / "game").string(), "1.6.2"))) {
      std::fprintf(stderr, "entry %d differs from the mirror\n", i);
      std::exit(1);
    }
  return {worker[rounds / 2], workerUnchecked[rounds / 2], curl[rounds / 2],
          curlFlushed[rounds / 2], rounds};
}

void PrintFigures(const Figures& figures) {
  std::printf("  worker (fetch, folders, atomic write with flush): median %.3f s of %d\n",
              figures.Worker, figures.Rounds);
  std::printf("  worker with every check off:                      median %.3f s of %d\n",
              figures.WorkerUnchecked, figures.Rounds);
  std::printf("  curl, same 28 URLs in one process:                median %.3f s of %d\n",
              figures.Curl, figures.Rounds);
  std::printf("  curl, then each of its files flushed to disk:    median %.3f s of %d\n",
              figures.CurlFlushed, figures.Rounds);
  std::printf("  time ratio worker / curl: %.2f\n", figures.Worker / figures.Curl);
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

// Serves a mirror of files of sizeOf bytes, over a link paced at bytesPerSecond (0: as fast as
// loopback goes), measures the contenders on it and prints the figures; with measureMemory, the
// worker's peak memory above the idle process too.
void RunScenario(const fs::path& root, const char* name, std::size_t (*sizeOf)(int),
                 std::size_t bytesPerSecond, int rounds, bool measureMemory) {
  const auto [total, largest] = TotalAndLargest(sizeOf);
  const FileChecks checks = mirror::WriteMirror(root / "mirror", sizeOf);
  // The mirror's files were made in memory; what they took goes back to the system, or the
  // worker would run in it unseen and its peak would look smaller than it is.
  malloc_trim(0);
  mirror::NginxServer nginx(root / "mirror", root / "nginx");
  std::optional<PacedLink> link;
  std::optional<PacedRelay> gameFiles, natives;
  Servers servers{nginx.GameFilesBaseUrl(), nginx.NativesBaseUrl(), checks};
  if (bytesPerSecond > 0) {
    link.emplace(bytesPerSecond);
    gameFiles.emplace(*link, nginx.Port(0));
    natives.emplace(*link, nginx.Port(1));
    const auto base = [](const PacedRelay& relay, const char* path) {
      return "http://127.0.0.1:" + std::to_string(relay.Port()) + path;
    };
    servers.GameFiles = base(*gameFiles, mirror::GameFilesPath);
    servers.Natives = base(*natives, mirror::NativesPath);
  }
  const long idleKb = StatusKilobytes("VmRSS");
  ResetPeak();
  const Figures figures = Measure(root, servers, rounds);
  const long peakKb = StatusKilobytes("VmHWM");
  std::printf("%s: %d files, %.1f MiB in all, largest %.1f MiB\n", name, GameFilesCount,
              double(total) / MiB, double(largest) / MiB);
  PrintFigures(figures);
  if (measureMemory)
    std::printf("  peak memory above idle: %.1f MiB (VmHWM %ld kB, idle VmRSS %ld kB)\n",
                double(peakKb - idleKb) / 1024, peakKb, idleKb);
  fs::remove_all(root);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/kv-download-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  RunScenario(root / "large", "files of 1 to 64 MiB, nginx on loopback", LargeSize, 0, LargeRounds,
              true);
  RunScenario(root / "real", "the real set's sizes, nginx on loopback", RealSize, 0, Rounds, true);
  RunScenario(root / "gigabit", "the real set's sizes, nginx paced at 1 Gbit/s", RealSize,
              GigabitBytesPerSecond, Rounds, false);
  RunScenario(root / "100mbit", "the real set's sizes, nginx paced at 100 Mbit/s", RealSize,
              HundredMegabitBytesPerSecond, Rounds, false);
  fs::remove_all(root);
  return 0;
}
