// The game folder on POSIX systems: below the home folder, and names starting with "." are
// hidden versions.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "app/core/GameFolder.h"
#include "tests/TestSupport.h"

namespace {

using namespace testsupport;

// The home folder that the user database holds for the real user id, whatever HOME says; empty if
// there is no entry or it names no folder.
std::string UserDatabaseHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(FindGameDirTest, IsTheHomeFolderFollowedByMinecraft) {
  ScratchFolder scratch;
  std::string fromDatabase = UserDatabaseHome();
  while (fromDatabase.size() > 1 && fromDatabase.back() == '/') fromDatabase.pop_back();
  ASSERT_FALSE(fromDatabase.empty());
  // A home of "/" adds nothing in front, which gives "/.minecraft" and not "//.minecraft".
  const std::string expectedFromDatabase =
      (fromDatabase == "/" ? "" : fromDatabase) + "/.minecraft";

  struct Row {
    const char* Home;  // nullptr: unset
    std::string Expected;
  };
  // A trailing slash on HOME is not doubled, and an empty HOME counts as unset: both cases fall
  // back to the user database.
  const std::vector<Row> rows = {
      {"/home/tester", "/home/tester/.minecraft"},
      {"/home/tester/", "/home/tester/.minecraft"},
      {"/", "/.minecraft"},
      {"", expectedFromDatabase},
      {nullptr, expectedFromDatabase},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Home ? row.Home : "unset");
    if (row.Home)
      setenv("HOME", row.Home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(FindGameDir(), row.Expected);
  }
}

TEST(ListInstalledVersionsTest, LeavesOutDotNamesAndFollowsLinks) {
  ScratchFolder scratch;
  const fs::path gameDir = scratch.Root() / ".minecraft";
  const fs::path versions = gameDir / "versions";
  const std::vector<std::string> folders = {"1.6.2", "1.5.2", "1.6.4", "zeta", "alpha"};
  for (const auto& name : folders) fs::create_directories(versions / name);
  fs::create_directories(versions / ".cache");
  WriteFile(versions / ".DS_Store", "x");
  fs::create_directory_symlink(versions / "1.6.2", versions / "linked");

  // The expected order is the one SystemOrder reports for the folder, with the dot names taken
  // out, not the order of creation above.
  std::vector<std::string> expected;
  for (const auto& name : SystemOrder(versions))
    if (name[0] != '.') expected.push_back(name);

  const std::vector<std::string> listed = ListInstalledVersions(gameDir.string());
  EXPECT_EQ(listed, expected);
  // Five folders and the link make 6. As expected is built from SystemOrder, this count also
  // catches a listing that is too short on both sides.
  EXPECT_EQ(listed.size(), folders.size() + 1);  // and "linked"
  EXPECT_EQ(std::find(listed.begin(), listed.end(), ".cache"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), ".DS_Store"), listed.end());
}

}  // namespace
