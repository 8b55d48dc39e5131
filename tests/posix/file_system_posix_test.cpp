// The file system layer on POSIX systems: permissions of what it makes, the system's reasons
// for a failed write (a full disk among them), and links.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/AtomicFileWriter.h"
#include "platform/Folders.h"
#include "platform/PlatformTexts.h"
#include "tests/posix/PosixTestSupport.h"

namespace {

using namespace testsupport;
using namespace testsupport::posix;

// Turns the outcome of a write into text: the message of the std::runtime_error thrown, or an
// empty string if the write succeeds. A test that looks for a reason therefore also fails when the
// write unexpectedly works.
std::string ErrorOfWrite(const fs::path& path, const std::string& bytes) {
  try {
    platform::WriteFileAtomically(path.string(), bytes);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // The umask belongs to the whole process. Fixing it at 022 makes the expected modes independent
  // of the shell that runs the tests, and TearDown gives the old one back to later tests.
  void SetUp() override { OldMask_ = umask(022); }
  void TearDown() override { umask(OldMask_); }

  ScratchFolder Scratch;

 private:
  mode_t OldMask_ = 0;
};

TEST_F(PosixFileSystemTest, WrittenFileHasTheModeAskedNarrowedByTheUmask) {
  const fs::path folder = Scratch.Root() / "files";
  fs::create_directories(folder);
  struct Row {
    const char* Name;
    std::string Old;  // "" for no file yet
    unsigned Mode;
    unsigned ExpectedMode;
  };
  // The umask 022 takes away write permission for group and others, so 0666 becomes 0644, while
  // 0600 and 0644 lose nothing.
  const std::vector<Row> rows = {
      {"new file", "", 0644, 0644},
      {"private file", "", 0600, 0600},
      {"mode narrowed by the umask", "", 0666, 0644},
      {"replaced private file", "old", 0600, 0600},
      {"replaced file", "old", 0644, 0644},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const fs::path path = folder / "target.bin";
    // The rows share one path, so the file of the row before must go or the rows without an old
    // file would replace one.
    fs::remove(path);
    if (!row.Old.empty()) WriteFile(path, row.Old);
    platform::WriteFileAtomically(path.string(), "new", row.Mode);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(Mode(path), row.ExpectedMode);
    // The target standing alone shows that no temporary file was left beside it.
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"target.bin"});
  }
}

TEST_F(PosixFileSystemTest, FailedWriteTellsWhyKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path folder = Scratch.Root() / "files";
  WriteFile(folder / "old.txt", "old content");
  fs::create_directories(folder / "a-folder");

  EXPECT_EQ(
      ErrorOfWrite(folder / "missing" / "x.txt", "x"),
      platform::WriteFailedText((folder / "missing" / "x.txt").string(),
                                platform::SystemFaultReason(platform::SystemFault::NotFound)));

  const std::string onFolder = ErrorOfWrite(folder / "a-folder", "x");
  EXPECT_NE(onFolder.find("is a directory (системная ошибка 21)"), std::string::npos) << onFolder;
  EXPECT_TRUE(fs::is_directory(folder / "a-folder"));

  {
    // The new content is 29 bytes, well over the limit of 4, which stands in for a full disk. The
    // inner block ends the limit's life before the checks that follow.
    FileSizeLimit limit(4);
    const std::string full = ErrorOfWrite(folder / "old.txt", "new content, longer than four");
    EXPECT_NE(full.find("file too large (системная ошибка 27)"), std::string::npos) << full;
  }
  // The write that hit the limit must not have cut short or replaced the file that was there.
  EXPECT_EQ(ReadFile(folder / "old.txt"), "old content");
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"a-folder", "old.txt"}));
}

TEST_F(PosixFileSystemTest, CreateFolderPathGivesTheModeAskedToTheLevelsItMakes) {
  const fs::path existing = Scratch.Root() / "existing";
  fs::create_directories(existing);
  // The existing folder gets 0750, which differs from the 0700 asked for below, so a call that
  // also changed the mode of levels already there would be noticed.
  fs::permissions(existing, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::path deep = existing / "one" / "two";

  EXPECT_TRUE(platform::CreateFolderPath(deep.string(), 0700));
  EXPECT_EQ(Mode(existing / "one"), 0700u);
  EXPECT_EQ(Mode(deep), 0700u);
  EXPECT_EQ(Mode(existing), 0750u);
  EXPECT_TRUE(platform::CreateFolderPath(deep.string(), 0700));  // already there
}

TEST_F(PosixFileSystemTest, LinkToAFolderIsAFolder) {
  fs::create_directories(Scratch.Root() / "folder");
  fs::create_directory_symlink(Scratch.Root() / "folder", Scratch.Root() / "link");
  // The link is judged by what it points to, so it counts as a folder and not as a file.
  EXPECT_TRUE(platform::IsFolder((Scratch.Root() / "link").string()));
  EXPECT_FALSE(platform::IsFile((Scratch.Root() / "link").string()));
}

}  // namespace
