// The class path walk: which archives are found under a folder, and in which order.

#include "launch/CollectFiles.h"

#include <gtest/gtest.h>

#include "platform/DirectoryListing.h"
#include "tests/CollectFilesFixture.h"
#include "tests/TestSupport.h"

namespace {

using namespace testsupport;
using collectfiles::Paths;

// Writes a file at folder text + relative ("/" between names).
void Put(const std::string& folder, const std::string& relative) {
  // The two texts are joined with nothing between them, so folder has to end with a separator, as
  // Top does.
  WriteFile(PathOf(folder + Native(relative)));
}

class CollectFilesTest : public collectfiles::Fixture {};

// The files are written from the top down and expected from the bottom up, so a walk that kept the
// order of writing would fail.
TEST_F(CollectFilesTest, DeepestFolderFirstThenOwnFiles) {
  Put(Top, "one.jar");
  Put(Top, "two/two.jar");
  Put(Top, "two/three/three.jar");
  EXPECT_EQ(Collect(Top), (Paths{Top + Native("two/three/three.jar"), Top + Native("two/two.jar"),
                                 Top + "one.jar"}));
}

TEST_F(CollectFilesTest, SiblingsKeepTheSystemsListingOrder) {
  for (const std::string name : {"m", "a", "z", "k"}) Put(Top, name + "/" + name + ".jar");
  for (const char* name : {"c.jar", "b.jar", "y.jar"}) Put(Top, name);

  // Built from the real listing, because the order differs between file systems. Folders and files
  // may come mixed, so the files are put aside and added last: a listing of z, c.jar, a gives
  // z/z.jar, a/a.jar, c.jar.
  Paths expected;
  Paths ownFiles;
  for (const std::string& name : SystemOrder(PathOf(Top))) {
    if (fs::is_directory(PathOf(Top + name)))
      expected.push_back(Top + name + platform::PathSeparator + name + ".jar");
    else
      ownFiles.push_back(Top + name);
  }
  expected.insert(expected.end(), ownFiles.begin(), ownFiles.end());
  EXPECT_EQ(Collect(Top), expected);
}

// The folder's own name matches the mask, so this fails if names are matched without asking what
// they belong to.
TEST_F(CollectFilesTest, FolderNamedLikeAnArchiveIsWalkedNotCollected) {
  Put(Top, "extra.jar/inner.jar");
  Put(Top, "extra.jar/readme.txt");
  EXPECT_EQ(Collect(Top), (Paths{Top + Native("extra.jar/inner.jar")}));
}

TEST_F(CollectFilesTest, OnlyNamesMatchingTheMaskInEitherCase) {
  for (const char* name : {"a.jar", "B.JAR", "c.Jar", "d.jarx", "e.jar.txt", "jar", "f.zip"})
    Put(Top, name);
  Paths found = Collect(Top);
  // Sorted because the listing order is not fixed. Capitals come before small letters in byte
  // order, hence B.JAR first.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Paths{Top + "B.JAR", Top + "a.jar", Top + "c.Jar"}));
}

TEST_F(CollectFilesTest, NamesOutsideAsciiComeThroughWhole) {
  Put(Top, "Библиотеки/звук.jar");
  EXPECT_EQ(Collect(Top), (Paths{Top + Native("Библиотеки/звук.jar")}));
}

// Covers a path that does not exist and one that names a plain file. The entry already in the list
// shows that neither call clears it.
TEST_F(CollectFilesTest, MissingFolderLeavesTheListAsItWas) {
  Paths list{"kept"};
  CollectFiles(Scratch / "nowhere/", "*.jar", list);
  WriteFile(PathOf(Scratch / "a-file"));
  CollectFiles(Scratch / "a-file/", "*.jar", list);
  EXPECT_EQ(list, (Paths{"kept"}));
}

// The second walk finds the same file and adds it again: the list is neither emptied nor searched
// for paths it already has.
TEST_F(CollectFilesTest, AppendsAndKeepsDuplicates) {
  Put(Top, "x.jar");
  Paths list{"kept"};
  CollectFiles(Top, "*.jar", list);
  CollectFiles(Top, "*.jar", list);
  EXPECT_EQ(list, (Paths{"kept", Top + "x.jar", Top + "x.jar"}));
}

// Name becomes part of the test's name, so it must be unique among the rows and hold only letters
// and digits.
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

// In StarTakesADot the star has to take "a.jar": a matcher that settles for the first ".jar" has
// text left over and fails. The last row compares a capital and a small Cyrillic letter in UTF-8,
// which differ in their second byte and must stay different.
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
