#pragma once

// Scratch folders for the tests of the settings store, the game folder and the file system.

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace coretest {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test. HOME, XDG_CONFIG_HOME
// and XDG_DATA_HOME point into it, so nothing of the user's own is read or changed; the
// variables are put back as they were afterwards.
class ScratchHome {
 public:
  ScratchHome() {
    for (const char* name : VariableNames) {
      const char* value = getenv(name);
      Saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::string pattern = (fs::temp_directory_path() / "kv-core-XXXXXX").string();
    Root_ = mkdtemp(pattern.data());
    fs::create_directories(Home());
    setenv("HOME", Home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    setenv("XDG_DATA_HOME", Data().c_str(), 1);
  }
  ~ScratchHome() {
    for (std::size_t i = 0; i < VariableNames.size(); ++i) {
      if (Saved_[i])
        setenv(VariableNames[i], Saved_[i]->c_str(), 1);
      else
        unsetenv(VariableNames[i]);
    }
    std::error_code ignored;
    fs::permissions(Root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(Root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored) && !it->is_symlink(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Root_, ignored);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  const fs::path& Root() const { return Root_; }
  fs::path Home() const { return Root_ / "home"; }
  fs::path Config() const { return Root_ / "config"; }
  fs::path Data() const { return Root_ / "data"; }

 private:
  static constexpr std::array<const char*, 3> VariableNames = {"HOME", "XDG_CONFIG_HOME",
                                                               "XDG_DATA_HOME"};
  fs::path Root_;
  std::vector<std::optional<std::string>> Saved_;
};

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The names in folder, sorted, so that tests can compare what a folder holds.
inline std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline unsigned Mode(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Stands in for a full disk: while it lives, no file of this process may grow beyond a few
// bytes, and writes past that fail with EFBIG instead of raising SIGXFSZ. Works for root too,
// where taking away write permission does not.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved_);
    OldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved_);
    signal(SIGXFSZ, OldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit Saved_{};
  sighandler_t OldHandler_ = SIG_DFL;
};

}  // namespace coretest
