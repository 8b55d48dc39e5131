// Walks a generated tree of archives with CollectFiles and with `find DIR -name '*.jar'`, and
// prints the time of the walk as a ratio to find's, both measured in the same run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launch/CollectFiles.h"

// Builds a scratch tree of small files, then times an in-process walk and a spawned find over it
// in alternating rounds. Each contender first runs once untimed, then adds one time per round to
// its own list, and the medians of the two lists give the printed ratio. The tree must be complete
// before the first run and stay unchanged until the last, and it is removed before the figures are
// printed. The environment declared here is handed on to find.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 20 x 10 x 10 = 2,000 leaf folders (2,220 folders in all), 10 files in each leaf.
constexpr int TopFolders = 20;
constexpr int MiddleFolders = 10;
constexpr int LeafFolders = 10;
// Six archives in each of 2,000 leaves make 12,000 matches, the count a complete walk should
// print.
constexpr int ArchivesPerLeaf = 6;
constexpr int OtherFilesPerLeaf = 4;
// An odd number, so the median is a measured time: the fifth of nine after sorting.
constexpr int Rounds = 9;

void MakeTree(const fs::path& root) {
  for (int top = 0; top < TopFolders; ++top)
    for (int middle = 0; middle < MiddleFolders; ++middle)
      for (int leaf = 0; leaf < LeafFolders; ++leaf) {
        // Gives paths such as group3/artifact7/1.2, whose missing parents are created along with
        // the leaf.
        const fs::path folder = root / ("group" + std::to_string(top)) /
                                ("artifact" + std::to_string(middle)) /
                                ("1." + std::to_string(leaf));
        fs::create_directories(folder);
        for (int i = 0; i < ArchivesPerLeaf; ++i)
          std::ofstream(folder / ("lib" + std::to_string(i) + ".jar")) << 'x';
        for (int i = 0; i < OtherFilesPerLeaf; ++i)
          std::ofstream(folder / ("note" + std::to_string(i) + ".txt")) << 'x';
      }
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy, so sorting leaves the caller's list in round order. The list must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The list starts empty on each call, so growing and freeing it is part of the time measured.
std::size_t WalkOnce(const std::string& top) {
  std::vector<std::string> list;
  CollectFiles(top, "*.jar", list);
  return list.size();
}

void FindOnce(const std::string& top) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 of the child goes to /dev/null, so printing thousands of paths to a terminal does
  // not slow find down.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{"find", top, "-name", "*.jar"};
  // The pointers lead into the strings of args, which must stay unchanged until the spawn. The
  // closing null marks the end of the list.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot run find\n");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // Waiting for the exit puts find's whole life, process start included, into its time.
  waitpid(pid, &status, 0);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "kv-collect-bench-XXXXXX").string();
  const fs::path root = mkdtemp(pattern.data());
  MakeTree(root);
  const std::string top = root.string() + "/";

  // One round of each first, so both read a tree the system has cached.
  const std::size_t found = WalkOnce(top);
  FindOnce(top);

  std::vector<double> walkTimes, findTimes;
  for (int round = 0; round < Rounds; ++round) {
    auto start = Clock::now();
    WalkOnce(top);
    walkTimes.push_back(Milliseconds(Clock::now() - start));
    start = Clock::now();
    FindOnce(top);
    findTimes.push_back(Milliseconds(Clock::now() - start));
  }
  fs::remove_all(root);

  // 20 + 200 + 2,000 = 2,220 folders, the root itself not counted; the files come to 2,000 x 10 =
  // 20,000.
  const int folders =
      TopFolders + TopFolders * MiddleFolders + TopFolders * MiddleFolders * LeafFolders;
  const int files =
      TopFolders * MiddleFolders * LeafFolders * (ArchivesPerLeaf + OtherFilesPerLeaf);
  const double walk = Median(walkTimes);
  const double find = Median(findTimes);
  std::printf("tree: %d folders, %d files, %zu archives found\n", folders, files, found);
  std::printf("CollectFiles: %.2f ms (median of %d)\n", walk, Rounds);
  std::printf("find -name '*.jar': %.2f ms (median of %d)\n", find, Rounds);
  // Below 1 the walk was faster than find; 0.50 means half its time.
  std::printf("ratio CollectFiles / find: %.2f\n", walk / find);
  return 0;
}
