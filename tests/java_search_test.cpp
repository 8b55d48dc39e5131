// Finding a Java runtime when the Java folder holds none: the places in their order, and the
// first folder that holds the program the launch mode starts. The installations each system
// records are tested for each system on its own (registry keys on Windows, /usr/lib/jvm
// elsewhere).

#include <gtest/gtest.h>

#include "launch/JavaSearch.h"
#include "launch/LaunchCommand.h"
#include "platform/Folders.h"
#include "platform/JavaRuntimes.h"
#include "tests/TestSupport.h"

namespace {

using testsupport::PathOf;
using testsupport::ScratchFolder;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

std::string SearchPath(const Strings& folders) {
  std::string text;
  for (const std::string& folder : folders)
    text += (text.empty() ? "" : std::string(1, platform::SearchPathSeparator)) + folder;
  return text;
}

// A Java folder holding the given programs of the runtime.
void HoldPrograms(const std::string& folder, const Strings& programs) {
  fs::create_directories(PathOf(folder));
  for (const std::string& program : programs)
    testsupport::WriteFile(PathOf(folder + platform::PathSeparator + program));
}

TEST(JavaSearch, JavaHomeThenTheAbsoluteFoldersOfPathEachOnce) {
  ScratchFolder scratch;
  const std::string home = scratch / "jdk";
  const std::string a = scratch / "a", b = scratch / "b";
  platform::JavaPlaces places;
  places.Home = home + platform::PathSeparator;
  // A relative folder, an empty entry (the current folder, to a shell), a folder twice, one
  // with a final separator, and JAVA_HOME's own bin folder again.
  places.SearchPath = SearchPath(
      {"relative", a, "", b + platform::PathSeparator, a, home + testsupport::Native("/bin")});
  EXPECT_EQ(JavaFolderCandidates(places), (Strings{home + testsupport::Native("/bin"), a, b}));

  EXPECT_EQ(JavaFolderCandidates({}), Strings{});
}

TEST(JavaSearch, TheFirstFolderThatHoldsTheProgramOfTheMode) {
  ScratchFolder scratch;
  const std::string normal(ProgramName(LaunchMode::Normal)), debug(ProgramName(LaunchMode::Debug));
  const std::string home = scratch / "home";
  const std::string onlyNormal = scratch / "only-normal", both = scratch / "both";
  HoldPrograms(onlyNormal, {normal});
  HoldPrograms(both, {normal, debug});
  fs::create_directories(PathOf(home + testsupport::Native("/bin")));

  platform::JavaPlaces places{home, SearchPath({onlyNormal, both}), {}};
  EXPECT_EQ(FindJavaFolder(LaunchMode::Normal, places), onlyNormal);
  // A Windows runtime's java.exe may be missing where javaw.exe is not, and the other way round.
  EXPECT_EQ(FindJavaFolder(LaunchMode::Debug, places), normal == debug ? onlyNormal : both);
  EXPECT_TRUE(HoldsJava(both, LaunchMode::Debug));

  // A folder named after the program is no program.
  fs::create_directories(PathOf(home + testsupport::Native("/bin/") + normal));
  EXPECT_FALSE(HoldsJava(home + testsupport::Native("/bin"), LaunchMode::Normal));
  EXPECT_EQ(FindJavaFolder(LaunchMode::Normal, {home, "", {}}), std::nullopt);
}

}  // namespace
