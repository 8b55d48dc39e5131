// The class path walk on POSIX systems: names starting with "." are hidden, and links to
// folders are walked without ever going round a cycle.

#include <gtest/gtest.h>

#include "launch/CollectFiles.h"
#include "tests/CollectFilesFixture.h"
#include "tests/TestSupport.h"

namespace {

using namespace testsupport;
using collectfiles::Paths;

class PosixCollectFilesTest : public collectfiles::Fixture {};

TEST_F(PosixCollectFilesTest, HiddenFoldersAreSkippedHiddenArchivesAreCollected) {
  WriteFile(Top + ".cache/inside.jar");
  WriteFile(Top + ".hidden.jar");
  WriteFile(Top + "lib/.also-hidden.jar");
  EXPECT_EQ(Collect(Top), (Paths{Top + "lib/.also-hidden.jar", Top + ".hidden.jar"}));
}

TEST_F(PosixCollectFilesTest, LinksToFoldersAreWalked) {
  WriteFile(Scratch / "elsewhere/shared.jar");
  fs::create_directories(Top);
  fs::create_directory_symlink("../elsewhere", Top + "linked");
  EXPECT_EQ(Collect(Top), (Paths{Top + "linked/shared.jar"}));
}

TEST_F(PosixCollectFilesTest, CycleOfLinksEnds) {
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

}  // namespace
