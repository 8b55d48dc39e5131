// Figures for the cost of replacing files safely (temporary file, fsync, rename) and of a
// settings save and load, which add the session's protection and the JSON file around it.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/core/SettingsStore.h"
#include "platform/AtomicFileWriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int SmallWrites = 200;
constexpr std::size_t SmallBytes = 200;  // about a settings file
constexpr int LargeWrites = 5;
constexpr std::size_t LargeBytes = 5 * 1024 * 1024;  // about the client archive
constexpr int SettingsRounds = 100;
constexpr double MillisecondsPerSecond = 1000.0;
constexpr double BytesPerMegabyte = 1024.0 * 1024.0;

// The clock is read when this is called. As an argument of printf it is therefore read before the
// line is printed, so the output's own cost stays out of the figure.
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void WriteFigure(const fs::path& folder, const char* label, int count, std::size_t bytes) {
  const std::string data(bytes, 'x');
  const auto start = Clock::now();
  // The four names are used in turn, so from the fifth small write on, each write replaces an
  // existing file. The large writes run later in the same folder and replace files from their
  // first one on.
  for (int i = 0; i < count; ++i)
    platform::WriteFileAtomically((folder / ("file" + std::to_string(i % 4))).string(), data);
  const double seconds = Seconds(start);
  // For example, 200 writes of 200 bytes in 0.4 s give 2 ms a write, and 40,000 / 1,048,576 / 0.4
  // is about 0.1 MB/s.
  std::printf("%-34s %6d writes  %8.3f ms/write  %8.1f MB/s\n", label, count,
              seconds * MillisecondsPerSecond / count,
              static_cast<double>(bytes) * count / BytesPerMegabyte / seconds);
}

}  // namespace

int main() {
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
  // ending in them.
  std::string pattern = (fs::temp_directory_path() / "kv-bench-XXXXXX").string();
  const fs::path root = mkdtemp(pattern.data());
  // Both variables must be set before the first settings call below, to point it at the scratch
  // folder.
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

  WriteFigure(root, "atomic write, 200 B", SmallWrites, SmallBytes);
  WriteFigure(root, "atomic write, 5 MB", LargeWrites, LargeBytes);

  SettingsFields fields;
  fields.Session = "token:0123456789abcdef0123456789abcdef";
  auto start = Clock::now();
  fields.Version = "1.6.2";
  for (int i = 0; i < SettingsRounds; ++i) SaveSettings(fields);
  std::printf("%-34s %6d saves   %8.3f ms/save\n", "SaveSettings (with session)", SettingsRounds,
              Seconds(start) * MillisecondsPerSecond / SettingsRounds);
  start = Clock::now();
  // A new SavedSettings object is made each round, so making it counts in the figure. The loads
  // need the file left by the saves above.
  for (int i = 0; i < SettingsRounds; ++i) SavedSettings().Load(fields);
  std::printf("%-34s %6d loads   %8.3f ms/load\n", "LoadSettings (with session)", SettingsRounds,
              Seconds(start) * MillisecondsPerSecond / SettingsRounds);

  fs::remove_all(root);
  return 0;
}
