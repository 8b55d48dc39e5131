// The shell on Windows: "MinePath" and "MyPath" show a folder in Explorer, the game folder or
// the launcher's current folder.

#include <gtest/gtest.h>

#include <string>

#include "platform/Shell.h"
#include "tests/TestSupport.h"

namespace {

using namespace testsupport;

TEST(ShowFolderTest, AFolderThatIsThereIsShownAndSoIsTheCurrentOne) {
  ScratchFolder scratch;
  // A name outside ASCII and one with a blank, as a player's game folder may have.
  const std::string folder = scratch / "Игрок/Мои игры/.minecraft";
  fs::create_directories(PathOf(folder));
  EXPECT_TRUE(platform::ShowFolder(folder));
  EXPECT_TRUE(platform::ShowFolder(""));
}

}  // namespace
