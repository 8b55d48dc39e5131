// The shell on Windows: "MinePath" and "MyPath" show a folder in Explorer, the game folder or
// the launcher's current folder.

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/Shell.h"
#include "tests/TestSupport.h"

namespace {

using namespace testsupport;

// Ends, at the end of the test, every process this one has started that still runs: the
// Explorer windows the shell opened stay otherwise until the system ends them.
class ChildrenEnded {
 public:
  ChildrenEnded() = default;
  ~ChildrenEnded() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
      if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
      const HANDLE child = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
      if (child == nullptr) continue;
      TerminateProcess(child, 0);
      WaitForSingleObject(child, 10'000);
      CloseHandle(child);
    }
    CloseHandle(snapshot);
  }
  ChildrenEnded(const ChildrenEnded&) = delete;
  ChildrenEnded& operator=(const ChildrenEnded&) = delete;
};

TEST(ShowFolderTest, AFolderThatIsThereIsShownAndSoIsTheCurrentOne) {
  ScratchFolder scratch;
  const ChildrenEnded explorers;
  // A name outside ASCII and one with a blank, as a player's game folder may have.
  const std::string folder = scratch / "Игрок/Мои игры/.minecraft";
  fs::create_directories(PathOf(folder));
  EXPECT_TRUE(platform::ShowFolder(folder));
  EXPECT_TRUE(platform::ShowFolder(""));
}

}  // namespace
