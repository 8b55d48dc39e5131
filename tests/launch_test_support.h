#pragma once

// Scratch folders and a stand-in Java program for the launch tests.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace launchtest {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test. HOME and the XDG
// folders point into it, so nothing of the user's own is read or changed.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kv-launch-XXXXXX").string();
    Path_ = mkdtemp(pattern.data());
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      fs::create_directories(Path_ / name);
      setenv(name, (Path_ / name).c_str(), 1);
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(Path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& Path() const { return Path_; }
  std::string operator/(const std::string& relative) const { return (Path_ / relative).string(); }

 private:
  fs::path Path_;
};

inline void WriteFile(const fs::path& path, const std::string& text = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits for a file that a detached program writes; false after a generous limit, so a broken
// start fails the test instead of hanging it.
inline bool WaitForFile(const fs::path& path) {
  constexpr auto Limit = std::chrono::seconds(20);
  constexpr auto Step = std::chrono::milliseconds(10);
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(Step);
  }
  return true;
}

// A stand-in for the Java program: a shell script at path that records, in recordFolder,
// what it was given. "args": its working folder on the first line, then one argument a line.
// "session": its session id. "stdout": where its output goes. "fds": its open descriptors.
// "runs": one line per start.
// "args" appears last and whole, so a test waits for it.
inline void WriteStandIn(const fs::path& path, const fs::path& recordFolder) {
  fs::create_directories(recordFolder);
  const std::string record = recordFolder.string();
  WriteFile(path,
            "#!/bin/sh\n"
            "PATH=/usr/bin:/bin\n"
            "record='" +
                record +
                "'\n"
                "cut -d' ' -f6 /proc/$$/stat > \"$record/session\"\n"
                "output=$(readlink /proc/$$/fd/1)\n"
                "echo \"$output\" > \"$record/stdout\"\n"
                "ls /proc/$$/fd > \"$record/fds\"\n"
                "echo run >> \"$record/runs\"\n"
                "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$record/args.$$\"\n"
                "mv \"$record/args.$$\" \"$record/args\"\n");
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Sets an environment variable for the scope of a test, or removes it (nullptr), and puts back
// what was there before.
class EnvironmentGuard {
 public:
  EnvironmentGuard(const char* name, const char* value) : Name_(name) {
    if (const char* old = std::getenv(name)) Old_ = old, HadOld_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvironmentGuard() {
    if (HadOld_)
      setenv(Name_.c_str(), Old_.c_str(), 1);
    else
      unsetenv(Name_.c_str());
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  std::string Name_;
  std::string Old_;
  bool HadOld_ = false;
};

}  // namespace launchtest
