// The class path walk: which archives are found under a folder, and in which order.

#include "launch/CollectFiles.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>

#include "launch_test_support.h"
#include "platform/DirectoryListing.h"

namespace {

using launchtest::ScratchFolder;
using launchtest::WriteFile;
using Paths = std::vector<std::string>;
namespace fs = std::filesystem;

// The names of a folder in the order the system lists them (what the walk must keep).
std::vector<std::string> SystemOrder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.push_back(entry->d_name);
  closedir(dir);
  return names;
}

class CollectFilesTest : public ::testing::Test {
 protected:
  ScratchFolder Scratch;
  std::string Top = Scratch / "libraries/";

  Paths Collect(const std::string& folder, const std::string& mask = "*.jar") {
    Paths list;
    CollectFiles(folder, mask, list);
    return list;
  }
};

TEST_F(CollectFilesTest, DeepestFolderFirstThenOwnFiles) {
  WriteFile(Top + "one.jar");
  WriteFile(Top + "two/two.jar");
  WriteFile(Top + "two/three/three.jar");
  EXPECT_EQ(Collect(Top),
            (Paths{Top + "two/three/three.jar", Top + "two/two.jar", Top + "one.jar"}));
}

TEST_F(CollectFilesTest, SiblingsKeepTheSystemsListingOrder) {
  for (const char* name : {"m", "a", "z", "k"}) WriteFile(Top + name + "/" + name + ".jar");
  for (const char* name : {"c.jar", "b.jar", "y.jar"}) WriteFile(Top + name);

  Paths expected;
  Paths ownFiles;
  for (const std::string& name : SystemOrder(Top)) {
    if (fs::is_directory(Top + name))
      expected.push_back(Top + name + "/" + name + ".jar");
    else
      ownFiles.push_back(Top + name);
  }
  expected.insert(expected.end(), ownFiles.begin(), ownFiles.end());
  EXPECT_EQ(Collect(Top), expected);
}

TEST_F(CollectFilesTest, HiddenFoldersAreSkippedHiddenArchivesAreCollected) {
  WriteFile(Top + ".cache/inside.jar");
  WriteFile(Top + ".hidden.jar");
  WriteFile(Top + "lib/.also-hidden.jar");
  EXPECT_EQ(Collect(Top), (Paths{Top + "lib/.also-hidden.jar", Top + ".hidden.jar"}));
}

TEST_F(CollectFilesTest, FolderNamedLikeAnArchiveIsWalkedNotCollected) {
  WriteFile(Top + "extra.jar/inner.jar");
  WriteFile(Top + "extra.jar/readme.txt");
  EXPECT_EQ(Collect(Top), (Paths{Top + "extra.jar/inner.jar"}));
}

TEST_F(CollectFilesTest, OnlyNamesMatchingTheMaskInEitherCase) {
  for (const char* name : {"a.jar", "B.JAR", "c.Jar", "d.jarx", "e.jar.txt", "jar", "f.zip"})
    WriteFile(Top + name);
  Paths found = Collect(Top);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Paths{Top + "B.JAR", Top + "a.jar", Top + "c.Jar"}));
}

TEST_F(CollectFilesTest, MissingFolderLeavesTheListAsItWas) {
  Paths list{"kept"};
  CollectFiles(Scratch / "nowhere/", "*.jar", list);
  WriteFile(Scratch / "a-file");
  CollectFiles(Scratch / "a-file/", "*.jar", list);
  EXPECT_EQ(list, (Paths{"kept"}));
}

TEST_F(CollectFilesTest, AppendsAndKeepsDuplicates) {
  WriteFile(Top + "x.jar");
  Paths list{"kept"};
  CollectFiles(Top, "*.jar", list);
  CollectFiles(Top, "*.jar", list);
  EXPECT_EQ(list, (Paths{"kept", Top + "x.jar", Top + "x.jar"}));
}

TEST_F(CollectFilesTest, LinksToFoldersAreWalked) {
  WriteFile(Scratch / "elsewhere/shared.jar");
  fs::create_directories(Top);
  fs::create_directory_symlink("../elsewhere", Top + "linked");
  EXPECT_EQ(Collect(Top), (Paths{Top + "linked/shared.jar"}));
}

TEST_F(CollectFilesTest, CycleOfLinksEnds) {
  WriteFile(Top + "a/a.jar");
  WriteFile(Top + "b/b.jar");
  fs::create_directory_symlink("..", Top + "a/up");      // back to the top
  fs::create_directory_symlink("../a", Top + "b/to-a");  // across, then up from a
  fs::create_directory_symlink(".", Top + "b/self");

  // Every archive is reached by each way down that does not return to a folder already on the
  // way: b/to-a leads into a, so a's archive is found a second time there; a/up, b/self and
  // b/to-a/up lead back up the way and are not entered.
  Paths found = Collect(Top);
  std::sort(found.begin(), found.end());
  Paths expected{Top + "a/a.jar", Top + "b/b.jar", Top + "b/to-a/a.jar"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

struct MaskRow {
  const char* Name;  // of the case
  const char* File;
  const char* Mask;
  bool Matches;
};

class MaskTest : public ::testing::TestWithParam<MaskRow> {};

TEST_P(MaskTest, MatchesLikeTheWindowsSearch) {
  const MaskRow& row = GetParam();
  EXPECT_EQ(platform::MatchesMask(row.File, row.Mask), row.Matches)
      << row.File << " ~ " << row.Mask;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MaskTest,
    ::testing::Values(MaskRow{"StarDotJar", "lwjgl.jar", "*.jar", true},
                      MaskRow{"CaseIsIgnored", "LWJGL.JAR", "*.jar", true},
                      MaskRow{"StarTakesAnEmptyStem", ".jar", "*.jar", true},
                      MaskRow{"StarTakesADot", "a.jar.jar", "*.jar", true},
                      MaskRow{"ExtensionMustEndTheName", "a.jarx", "*.jar", false},
                      MaskRow{"DotIsNeeded", "ajar", "*.jar", false},
                      MaskRow{"ShorterExtension", "a.ja", "*.jar", false},
                      MaskRow{"StarTakesAnEmptyName", "", "*", true},
                      MaskRow{"QuestionMarkTakesOne", "abc", "a?c", true},
                      MaskRow{"QuestionMarkNeedsOne", "ac", "a?c", false},
                      MaskRow{"BracketsAreLiteral", "[x].jar", "[x].jar", true},
                      MaskRow{"BracketsAreNoClass", "x.jar", "[x].jar", false},
                      MaskRow{"TwoStars", "aXbXc", "a*b*c", true},
                      MaskRow{"TwoStarsAndNoEnd", "aXbX", "a*b*c", false},
                      MaskRow{"OnlyAsciiIgnoresCase", "\xd0\x90.jar", "\xd0\xb0.jar", false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
