#pragma once

// What the tests of every system share: scratch folders, files, environment variables, test
// bytes.
// The program's paths are UTF-8 text; std::filesystem paths are made from that text through
// char8_t, which the library of every system reads as UTF-8 (a plain char string would be
// read in the ANSI code page on Windows).

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Folders.h"
#include "platform/Sha1.h"
#include "tests/FaultyFileCalls.h"

namespace testsupport {

namespace fs = std::filesystem;

// The SHA-1 of bytes, by the system's library.
inline platform::Sha1Digest Sha1Of(std::string_view bytes) {
  platform::Sha1 sha1;
  sha1.Update(bytes);
  return sha1.Digest();
}

inline fs::path PathOf(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// relative, written with "/" between its names, in the form of this system's paths.
inline std::string Native(std::string relative) {
  std::replace(relative.begin(), relative.end(), '/', platform::PathSeparator);
  return relative;
}

// The value of an environment variable of this process; nullopt when it is not set.
// Implemented for each system in tests/<system>/TestEnvironment.cpp.
std::optional<std::string> ReadEnvironment(const std::string& name);
// Sets an environment variable of this process to value, or removes it (nullptr).
void ChangeEnvironment(const std::string& name, const char* value);

// A program a test starts with an argument list and ends as a crash would: SIGKILL on POSIX,
// TerminateProcess on Windows, so the program gets no chance to tidy up. Ended that way at the
// latest when the object goes. Implemented for each system in tests/<system>/TestEnvironment.cpp.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Ends the program at once and waits until the system has taken it away.
  void Kill();

 private:
  std::intptr_t Process_;
};

// The path of a program the build makes beside the test programs, by its name without the
// system's ending for programs.
std::string ProgramBesideTests(const std::string& name);

// Sets an environment variable for the scope of a test, or removes it (nullptr), and puts back
// what was there before.
class EnvironmentGuard {
 public:
  EnvironmentGuard(const char* name, const char* value) : Name_(name), Old_(ReadEnvironment(name)) {
    ChangeEnvironment(Name_, value);
  }
  ~EnvironmentGuard() { ChangeEnvironment(Name_, Old_ ? Old_->c_str() : nullptr); }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  std::string Name_;
  std::optional<std::string> Old_;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test. HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into it (Home(), Config(),
// Data()), so nothing of the user's own is read or changed where the launcher goes by them;
// the variables are put back as they were afterwards.
class ScratchFolder {
 public:
  ScratchFolder()
      : Root_(MakeFolder()),
        Home_("HOME", TextOf(Home()).c_str()),
        Config_("XDG_CONFIG_HOME", TextOf(Config()).c_str()),
        Data_("XDG_DATA_HOME", TextOf(Data()).c_str()) {
    fs::create_directories(Home());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // Folders a test made unreadable or unwritable must not stop the clean-up.
    fs::permissions(Root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(Root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
      if (it->is_directory(ignored) && !it->is_symlink(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // A program the test started may still be ending, and Windows keeps a running program's
    // file and working folder: the clean-up gives it a while to go.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (fs::remove_all(Root_, ignored) == static_cast<std::uintmax_t>(-1) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& Path() const { return Root_; }
  const fs::path& Root() const { return Root_; }
  fs::path Home() const { return Root_ / "home"; }
  fs::path Config() const { return Root_ / "config"; }
  fs::path Data() const { return Root_ / "data"; }

  // The folder's path followed by relative ("/" between names), as the program's UTF-8 text.
  std::string operator/(const std::string& relative) const {
    return TextOf(Root_) + platform::PathSeparator + Native(relative);
  }

 private:
  static fs::path MakeFolder() {
    constexpr int Attempts = 100;
    std::random_device random;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
      fs::path candidate = fs::temp_directory_path() / ("kv-test-" + std::to_string(random()));
      if (fs::create_directory(candidate)) return candidate;
    }
    throw std::runtime_error("no scratch folder could be made");
  }

  fs::path Root_;
  EnvironmentGuard Home_, Config_, Data_;
};

// size bytes of every value that follow from seed (not 0) and that no compression shrinks, so
// that no slip of a byte's order or of a piece's edge can hide behind plain text.
inline std::string MixedBytes(std::size_t size, std::uint64_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    c = static_cast<char>(seed);
  }
  return bytes;
}

// The text of the std::runtime_error fn throws, or "" when it throws none.
template <typename Fn>
std::string ErrorOf(Fn&& fn) {
  try {
    fn();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

// The words of Latin letters in text that a player would read as English: every one but the
// names a Russian box keeps as they are (HTTP, SHA-1, ZIP, Java, DNS, IPv4) and those of
// allowed, such as a host's name.
inline std::vector<std::string> EnglishWordsOf(const std::string& text,
                                               const std::set<std::string>& allowed = {}) {
  static const std::set<std::string> Names{"HTTP", "SHA", "ZIP", "Java", "DNS", "IPv"};
  std::vector<std::string> words;
  std::string word;
  const auto endWord = [&] {
    if (!word.empty() && !Names.contains(word) && !allowed.contains(word)) words.push_back(word);
    word.clear();
  };
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      word += c;
    else
      endWord();
  }
  endWord();
  return words;
}

inline void WriteFile(const fs::path& path, const std::string& bytes = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every file below root, relative to it; none where there is no root.
inline std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

// The names in folder, sorted, so that tests can compare what a folder holds.
inline std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(TextOf(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// The names in folder in the order the system lists them (what the launcher must keep).
inline std::vector<std::string> SystemOrder(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(TextOf(entry.path().filename()));
  return names;
}

// Looks every step whether done() holds, for at most patience; false when it never did, so that
// what never comes fails the test instead of hanging it.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::nanoseconds patience,
                      std::chrono::nanoseconds step = std::chrono::milliseconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

// Waits for a file that a detached program writes; false after a generous limit.
inline bool WaitForFile(const fs::path& path) {
  return WaitUntil([&path] { return fs::exists(path); }, std::chrono::seconds(20));
}

}  // namespace testsupport
