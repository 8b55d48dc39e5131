// The game folder's list of installed versions offered in the version field, and which one is
// selected.

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/GameFolder.h"
#include "game/GameFolderLayout.h"
#include "tests/TestSupport.h"

namespace {

using namespace testsupport;

TEST(ListInstalledVersionsTest, ListsFoldersAndFilesInTheSystemsOrder) {
  ScratchFolder scratch;
  const fs::path gameDir = scratch.Root() / ".minecraft";
  const fs::path versions = gameDir / "versions";
  // Enough names that a sorted listing and the system's order are all but sure to differ.
  const std::vector<std::string> folders = {"1.6.2", "1.5.2", "1.6.4", "Forge 1.6.2",   "b1.7.3",
                                            "1.4.7", "zeta",  "alpha", "1.6.2-OptiFine"};
  for (const auto& name : folders) fs::create_directories(versions / name);
  WriteFile(versions / "notes.txt", "a plain file lists like a version");
  fs::create_directories(versions / PathOf("Версия"));

  const std::vector<std::string> listed = ListInstalledVersions(TextOf(gameDir));
  EXPECT_EQ(listed, SystemOrder(versions));
  EXPECT_EQ(listed.size(), folders.size() + 2);  // and "notes.txt", "Версия"
  EXPECT_NE(std::find(listed.begin(), listed.end(), "notes.txt"), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Версия"), listed.end());
}

TEST(ListInstalledVersionsTest, IsEmptyWithoutAVersionsFolder) {
  ScratchFolder scratch;
  EXPECT_TRUE(ListInstalledVersions(scratch / "no-such-folder").empty());
  fs::create_directories(scratch.Root() / ".minecraft");
  EXPECT_TRUE(ListInstalledVersions(scratch / ".minecraft").empty());
  // "versions" as a plain file is no folder of versions either.
  WriteFile(scratch.Root() / ".minecraft" / "versions", "x");
  EXPECT_TRUE(ListInstalledVersions(scratch / ".minecraft").empty());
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

// A version is one folder's name in versions/: the spellings of the installed versions pass;
// a text that leads anywhere else does not, and no natives folder is made of it.
TEST(GameFolderLayoutTest, AVersionIsOneFolderNameAndNothingElse) {
  for (const std::string version : {"1.6.2", "1.5.2", "Forge 1.6.2", "1.6.2-OptiFine", "b1.7.3",
                                    "Версия", "..1.6.2", "1.6.2."}) {
    EXPECT_TRUE(IsVersionName(version)) << version;
    EXPECT_NO_THROW(NativesFolder("game", version));
  }
  for (const std::string version :
       {"", ".", "..", "../x", "a/b", "a\\b", "C:", "C:x", "\\\\server", "a\tb"}) {
    EXPECT_FALSE(IsVersionName(version)) << version;
    EXPECT_THROW(NativesFolder("game", version), std::invalid_argument) << version;
  }
}

}  // namespace
