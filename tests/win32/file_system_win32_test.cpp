// The file system on Windows: the game folder in the roaming application data, hidden and
// system attributes in the version list and the class path walk, folder identities, and the
// replacement of a file that the system will not let go of.

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <stdexcept>

#include "app/core/GameFolder.h"
#include "launch/CollectFiles.h"
#include "platform/AtomicFileWriter.h"
#include "platform/DirectoryListing.h"
#include "platform/PlatformTexts.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using namespace testsupport;
using testsupport::win32::Wide;
using Paths = std::vector<std::string>;

// Adds one attribute to those the file or folder already has. The ASSERT macros leave only this
// helper when they fail, so the calling test still runs on.
void MarkHidden(const std::string& path, DWORD attribute) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  // The failure value has every bit set, so it must be caught before it is combined and written
  // back as attributes.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), attributes | attribute)) << path;
}

TEST(FindGameDirTest, IsTheRoamingApplicationDataFollowedByMinecraft) {
  // The user's roaming application data, as the system tells every program through %APPDATA%.
  const std::optional<std::string> appData = ReadEnvironment("APPDATA");
  // Ends the test here when the variable is missing, since the lines below dereference the
  // optional.
  ASSERT_TRUE(appData.has_value());
  ASSERT_FALSE(appData->empty());
  EXPECT_EQ(FindGameDir(), *appData + "\\.minecraft");
}

TEST(ListInstalledVersionsTest, LeavesOutHiddenAndSystemEntriesButNotDotNames) {
  ScratchFolder scratch;
  const std::string versions = scratch / ".minecraft/versions";
  // Five folders and two files make seven entries; three get marked below, which leaves four to be
  // listed. The dot name carries no attribute, so it must stay.
  for (const char* name : {"1.6.2", "1.5.2", "hidden", "system", ".cache"})
    fs::create_directories(PathOf(versions + "\\" + name));
  WriteFile(PathOf(versions + "\\notes.txt"));
  WriteFile(PathOf(versions + "\\hidden.txt"));
  MarkHidden(versions + "\\hidden", FILE_ATTRIBUTE_HIDDEN);
  MarkHidden(versions + "\\system", FILE_ATTRIBUTE_SYSTEM);
  MarkHidden(versions + "\\hidden.txt", FILE_ATTRIBUTE_HIDDEN);

  // The expected names keep the order SystemOrder gives them, so the comparison checks the order
  // of the list as well as its content.
  Paths expected;
  for (const std::string& name : SystemOrder(PathOf(versions)))
    if (name != "hidden" && name != "system" && name != "hidden.txt") expected.push_back(name);
  const Paths listed = ListInstalledVersions(scratch / ".minecraft");
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(listed.size(), 4u);  // 1.6.2, 1.5.2, .cache, notes.txt
}

TEST(CollectFilesTest, HiddenAndSystemFoldersAreSkippedSuchArchivesAreCollected) {
  ScratchFolder scratch;
  const std::string top = scratch / "libraries/";
  for (const char* name : {"hidden\\inside.jar", "system\\inside.jar", ".dot\\inside.jar",
                           "lib\\hidden.jar", "lib\\system.jar"})
    WriteFile(PathOf(top + name));
  // Only the folder is marked, not the archive in it, so a missing inside.jar shows that the walk
  // did not enter the folder.
  MarkHidden(top + "hidden", FILE_ATTRIBUTE_HIDDEN);
  MarkHidden(top + "system", FILE_ATTRIBUTE_SYSTEM);
  MarkHidden(top + "lib\\hidden.jar", FILE_ATTRIBUTE_HIDDEN);
  MarkHidden(top + "lib\\system.jar", FILE_ATTRIBUTE_SYSTEM);

  Paths found;
  CollectFiles(top, "*.jar", found);
  // The order of the walk is not checked here. Sorted, ".dot" comes before "lib", and "hidden.jar"
  // before "system.jar".
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (Paths{top + ".dot\\inside.jar", top + "lib\\hidden.jar", top + "lib\\system.jar"}));
}

TEST(FolderIdentityTest, SameFolderSameIdentityWhateverTheSpelling) {
  ScratchFolder scratch;
  fs::create_directories(PathOf(scratch / "a/b"));
  WriteFile(PathOf(scratch / "file"));
  const auto a = platform::IdentifyFolder(scratch / "a");
  // Without a value here, the comparisons below could pass with two empty results.
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(platform::IdentifyFolder(scratch / "a/"), a);
  EXPECT_EQ(platform::IdentifyFolder(scratch / "a/b/.."), a);
  EXPECT_EQ(platform::IdentifyFolder(scratch / "A"), a);
  EXPECT_NE(platform::IdentifyFolder(scratch / "a/b"), a);
  // A file exists at its path but is no folder, so it has no identity, just like a missing path.
  EXPECT_EQ(platform::IdentifyFolder(scratch / "file"), std::nullopt);
  EXPECT_EQ(platform::IdentifyFolder(scratch / "missing"), std::nullopt);

  // An open listing must report the same identity as the lookup by path, so that the two can be
  // compared.
  platform::DirectoryListing listing(scratch / "a");
  ASSERT_TRUE(listing.IsOpen());
  EXPECT_EQ(listing.Identity(), a);
}

TEST(WriteFileAtomicallyTest, FileTheSystemHoldsOnToKeepsItsOldBytesAndNoTemporaryStays) {
  ScratchFolder scratch;
  const std::string folder = scratch / "files";
  const std::string path = folder + "\\settings.txt";
  WriteFile(PathOf(path), "old content");

  // Another program has the file open and lets nobody replace or delete it meanwhile.
  const HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Stays empty if the write throws nothing, and the check of its beginning then fails.
  std::string error;
  try {
    platform::WriteFileAtomically(path, "new content");
  } catch (const std::runtime_error& failure) {
    error = failure.what();
  }
  // The handle must be closed before the second write, which needs the file free to be replaced.
  CloseHandle(held);
  // An empty reason gives the fixed beginning of the message; whatever follows it in the error is
  // left unchecked.
  EXPECT_TRUE(error.starts_with(platform::WriteFailedText(path, ""))) << error;
  EXPECT_EQ(ReadFile(PathOf(path)), "old content");
  // A temporary file left behind by the failed write would show up as a second name.
  EXPECT_EQ(FolderNames(PathOf(folder)), std::vector<std::string>{"settings.txt"});

  // Once it is let go, the replacement goes through.
  platform::WriteFileAtomically(path, "new content");
  EXPECT_EQ(ReadFile(PathOf(path)), "new content");
  EXPECT_EQ(FolderNames(PathOf(folder)), std::vector<std::string>{"settings.txt"});
}

}  // namespace
