// The game folder and the list of installed versions offered in the version field.

#include <dirent.h>
#include <gtest/gtest.h>
#include <pwd.h>

#include "app/core/GameFolder.h"
#include "tests/core_test_support.h"

namespace {

using namespace coretest;

std::string UserDatabaseHome() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(FindGameDirTest, IsTheHomeFolderFollowedByMinecraft) {
  ScratchHome scratch;
  std::string fromDatabase = UserDatabaseHome();
  while (fromDatabase.size() > 1 && fromDatabase.back() == '/') fromDatabase.pop_back();
  ASSERT_FALSE(fromDatabase.empty());
  const std::string expectedFromDatabase =
      (fromDatabase == "/" ? "" : fromDatabase) + "/.minecraft";

  struct Row {
    const char* Home;  // nullptr: unset
    std::string Expected;
  };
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

// The names in folder, in the order the system lists them.
std::vector<std::string> SystemOrder(const fs::path& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
  closedir(dir);
  return names;
}

TEST(ListInstalledVersionsTest, ListsWhatIsNotHiddenInTheSystemsOrder) {
  ScratchHome scratch;
  const fs::path gameDir = scratch.Root() / ".minecraft";
  const fs::path versions = gameDir / "versions";
  // Enough names that a sorted listing and the system's order are all but sure to differ.
  const std::vector<std::string> folders = {"1.6.2", "1.5.2", "1.6.4", "Forge 1.6.2",   "b1.7.3",
                                            "1.4.7", "zeta",  "alpha", "1.6.2-OptiFine"};
  for (const auto& name : folders) fs::create_directories(versions / name);
  fs::create_directories(versions / ".cache");
  WriteFile(versions / ".DS_Store", "x");
  WriteFile(versions / "notes.txt", "a plain file lists like a version");
  fs::create_directory_symlink(versions / "1.6.2", versions / "linked");

  std::vector<std::string> expected;
  for (const auto& name : SystemOrder(versions))
    if (name[0] != '.') expected.push_back(name);

  const std::vector<std::string> listed = ListInstalledVersions(gameDir.string());
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(listed.size(), folders.size() + 2);  // and "notes.txt", "linked"
  EXPECT_NE(std::find(listed.begin(), listed.end(), "notes.txt"), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), ".cache"), listed.end());
}

TEST(ListInstalledVersionsTest, IsEmptyWithoutAVersionsFolder) {
  ScratchHome scratch;
  EXPECT_TRUE(ListInstalledVersions((scratch.Root() / "no-such-folder").string()).empty());
  fs::create_directories(scratch.Root() / ".minecraft");
  EXPECT_TRUE(ListInstalledVersions((scratch.Root() / ".minecraft").string()).empty());
  // "versions" as a plain file is no folder of versions either.
  WriteFile(scratch.Root() / ".minecraft" / "versions", "x");
  EXPECT_TRUE(ListInstalledVersions((scratch.Root() / ".minecraft").string()).empty());
}

TEST(SelectVersionIndexTest, PicksTheSavedVersionElseTheFirstItem) {
  struct Row {
    const char* Name;
    std::vector<std::string> Items;
    std::string Saved;
    int Expected;
  };
  const std::vector<Row> rows = {
      {"saved among the items", {"1.5.2", "1.6.2"}, "1.6.2", 1},
      {"saved not installed", {"1.5.2"}, "1.6.2", 0},
      {"case differs", {"1.5.2", "1.6.2-Forge"}, "1.6.2-forge", 0},
      {"no trimming", {"1.5.2", "1.6.2"}, "1.6.2 ", 0},
      {"nothing saved", {"1.5.2", "1.6.2"}, "", 0},
      {"first of equal items", {"a", "b", "b"}, "b", 1},
      {"empty list", {}, "1.6.2", -1},
      {"empty list, nothing saved", {}, "", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(SelectVersionIndex(row.Items, row.Saved), row.Expected);
  }
}

}  // namespace
