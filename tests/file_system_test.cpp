// The file system layer: atomic replacement of files (every saved file of the launcher goes
// through it), reading a file whole, and folder creation.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/FileSystem.h"
#include "tests/core_test_support.h"

namespace {

using namespace coretest;

std::string ErrorOfWrite(const fs::path& path, const std::string& bytes) {
  try {
    platform::WriteFileAtomically(path.string(), bytes);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return {};
}

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { OldMask_ = umask(022); }
  void TearDown() override { umask(OldMask_); }

  ScratchHome Scratch;

 private:
  mode_t OldMask_ = 0;
};

TEST_F(FileSystemTest, WriteCreatesOrReplacesTheWholeFile) {
  const fs::path folder = Scratch.Root() / "files";
  fs::create_directories(folder);
  // Large enough that the system takes it in several writes.
  std::string large(9 * 1024 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);

  struct Row {
    const char* Name;
    std::string Old;  // "" for no file yet
    std::string New;
    unsigned Mode;
    unsigned ExpectedMode;
  };
  const std::vector<Row> rows = {
      {"new file", "", "fresh", 0644, 0644},
      {"private file", "", "secret", 0600, 0600},
      {"mode narrowed by the umask", "", "x", 0666, 0644},
      {"shorter over longer", "a much longer old content", "short", 0644, 0644},
      {"empty", "old", "", 0644, 0644},
      {"several megabytes", "old", large, 0644, 0644},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const fs::path path = folder / "target.bin";
    fs::remove(path);
    if (!row.Old.empty()) WriteFile(path, row.Old);
    platform::WriteFileAtomically(path.string(), row.New, row.Mode);
    EXPECT_TRUE(ReadFile(path) == row.New);
    EXPECT_EQ(Mode(path), row.ExpectedMode);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"target.bin"});
  }
}

TEST_F(FileSystemTest, WriteToABareNameGoesToTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(Scratch.Root());
  platform::WriteFileAtomically("bare.txt", "here");
  fs::current_path(before);
  EXPECT_EQ(ReadFile(Scratch.Root() / "bare.txt"), "here");
}

TEST_F(FileSystemTest, FailedWriteTellsWhyKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path folder = Scratch.Root() / "files";
  WriteFile(folder / "old.txt", "old content");
  fs::create_directories(folder / "a-folder");

  EXPECT_EQ(
      ErrorOfWrite(folder / "missing" / "x.txt", "x"),
      "Cannot write '" + (folder / "missing" / "x.txt").string() + "': No such file or directory");

  const std::string onFolder = ErrorOfWrite(folder / "a-folder", "x");
  EXPECT_NE(onFolder.find("Is a directory"), std::string::npos) << onFolder;
  EXPECT_TRUE(fs::is_directory(folder / "a-folder"));

  {
    FileSizeLimit limit(4);
    const std::string full = ErrorOfWrite(folder / "old.txt", "new content, longer than four");
    EXPECT_NE(full.find("File too large"), std::string::npos) << full;
  }
  EXPECT_EQ(ReadFile(folder / "old.txt"), "old content");
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"a-folder", "old.txt"}));
}

TEST_F(FileSystemTest, ReadGivesTheWholeFileUpToItsLimitAndTellsWhyNot) {
  const fs::path folder = Scratch.Root() / "files";
  fs::create_directories(folder / "a-folder");
  std::string large(3 * 1024 * 1024 + 5, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 253);
  WriteFile(folder / "empty", "");
  WriteFile(folder / "large", large);

  EXPECT_EQ(platform::ReadFile((folder / "empty").string(), 0), "");
  EXPECT_TRUE(platform::ReadFile((folder / "large").string(), large.size()) == large);
  EXPECT_TRUE(platform::ReadFile((folder / "large").string(), 4 * large.size()) == large);

  struct Row {
    fs::path Path;
    std::size_t Limit;
    std::string Error;
  };
  const std::vector<Row> rows = {
      {folder / "large", large.size() - 1,
       "it is larger than the " + std::to_string(large.size() - 1) + " bytes it may have"},
      {folder / "missing", 100, "No such file or directory"},
      {folder / "a-folder", 100, "Is a directory"},
  };
  for (const Row& row : rows) {
    try {
      platform::ReadFile(row.Path.string(), row.Limit);
      ADD_FAILURE() << row.Path << ": no error";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), "Cannot read '" + row.Path.string() + "': " + row.Error);
    }
  }
}

TEST_F(FileSystemTest, CreateFolderPathMakesEveryMissingLevelWithTheModeAsked) {
  const fs::path existing = Scratch.Root() / "existing";
  fs::create_directories(existing);
  fs::permissions(existing, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  const fs::path deep = existing / "one" / "two";

  EXPECT_TRUE(platform::CreateFolderPath(deep.string(), 0700));
  EXPECT_EQ(Mode(existing / "one"), 0700u);
  EXPECT_EQ(Mode(deep), 0700u);
  EXPECT_EQ(Mode(existing), 0750u);
  EXPECT_TRUE(platform::CreateFolderPath(deep.string(), 0700));  // already there

  WriteFile(Scratch.Root() / "file", "x");
  EXPECT_FALSE(platform::CreateFolderPath((Scratch.Root() / "file" / "below").string()));
  EXPECT_FALSE(platform::CreateFolderPath((Scratch.Root() / "file").string()));
}

TEST_F(FileSystemTest, TellsFoldersFromFiles) {
  fs::create_directories(Scratch.Root() / "folder");
  WriteFile(Scratch.Root() / "file", "x");
  fs::create_directory_symlink(Scratch.Root() / "folder", Scratch.Root() / "link");
  struct Row {
    const char* Name;
    bool IsFolder;
    bool IsFile;
  };
  for (const Row& row : std::vector<Row>{{"folder", true, false},
                                         {"file", false, true},
                                         {"link", true, false},
                                         {"missing", false, false}}) {
    SCOPED_TRACE(row.Name);
    const std::string path = (Scratch.Root() / row.Name).string();
    EXPECT_EQ(platform::IsFolder(path), row.IsFolder);
    EXPECT_EQ(platform::IsFile(path), row.IsFile);
  }
  EXPECT_TRUE(platform::CreateFolder((Scratch.Root() / "new").string()));
  EXPECT_FALSE(platform::CreateFolder((Scratch.Root() / "new").string()));
  EXPECT_FALSE(platform::CreateFolder((Scratch.Root() / "no" / "parent").string()));
}

}  // namespace
