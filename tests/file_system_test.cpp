// The file system layer: atomic replacement of files (every saved file of the launcher goes
// through it) and the names of its temporary files, reading a file whole or in pieces, lock
// files, and folder creation.

#include "platform/AtomicFileWriter.h"
#include "platform/FileLock.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/PlatformTexts.h"
#include "tests/TestSupport.h"

namespace {

using namespace testsupport;

// Runs one atomic write and hands back the message of its failure. The layer takes paths as text,
// so the fs::path goes through TextOf first.
std::string ErrorOfWrite(const fs::path& path, const std::string& bytes) {
  return ErrorOf([&] { platform::WriteFileAtomically(TextOf(path), bytes); });
}

// The content read is dropped, since only the error matters here. The qualifier is needed: plain
// ReadFile in these tests is the helper of testsupport, which looks at the disk without the layer
// under test.
std::string ErrorOfRead(const std::string& path, std::size_t limit) {
  return ErrorOf([&] { platform::ReadFile(path, limit); });
}

TEST(FileSystemTest, WriteCreatesOrReplacesTheWholeFile) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "files";
  fs::create_directories(folder);
  // Large enough that the system takes it in several writes.
  std::string large(9 * 1024 * 1024 + 7, '\0');
  // The values repeat every 251 bytes, a length that shares no factor with a power of two. A
  // buffer-sized piece that was dropped, doubled or written at the wrong place therefore shows up
  // as a difference.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);

  struct Row {
    const char* Name;
    std::string Old;  // "" for no file yet
    std::string New;
  };
  const std::vector<Row> rows = {
      {"new file", "", "fresh"},
      {"shorter over longer", "a much longer old content", "short"},
      {"empty", "old", ""},
      {"several megabytes", "old", large},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const fs::path path = folder / "target.bin";
    // Each row starts from a clean name. Removing a file that is not there is no error, so the
    // first row passes here as well.
    fs::remove(path);
    if (!row.Old.empty()) WriteFile(path, row.Old);
    platform::WriteFileAtomically(TextOf(path), row.New);
    // Compared as a plain truth value, so that a mismatch in the large row does not print
    // megabytes of bytes.
    EXPECT_TRUE(ReadFile(path) == row.New);
    // The exact listing also proves that the temporary file is gone once the write returns.
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"target.bin"});
  }
}

TEST(FileSystemTest, WriteKeepsNamesOutsideAscii) {
  ScratchFolder scratch;
  const std::string path = scratch / "Игрок/сохранение.txt";
  // The folder has to be there first: the writer makes no missing folders, as the failed writes
  // further down show.
  fs::create_directories(PathOf(path).parent_path());
  platform::WriteFileAtomically(path, "данные");
  EXPECT_EQ(ReadFile(PathOf(path)), "данные");
  // Looks at the name as the folder lists it, so a name garbled on the way to the disk is caught
  // even where the content is right.
  EXPECT_EQ(FolderNames(PathOf(path).parent_path()), std::vector<std::string>{"сохранение.txt"});
  EXPECT_TRUE(platform::IsFile(path));
  EXPECT_TRUE(platform::IsFolder(scratch / "Игрок"));
}

TEST(FileSystemTest, WriteToABareNameGoesToTheCurrentFolder) {
  ScratchFolder scratch;
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it is put back before the result is
  // checked, and the check uses the full path.
  fs::current_path(scratch.Root());
  // A bare name holds no separator, so there is no folder part from which to tell where the
  // temporary file goes.
  platform::WriteFileAtomically("bare.txt", "here");
  fs::current_path(before);
  EXPECT_EQ(ReadFile(scratch.Root() / "bare.txt"), "here");
}

TEST(FileSystemTest, PathsJoinWithOneSeparatorAndLoseTheirFinalOnesButARootKeepsIt) {
  const std::string s(1, platform::PathSeparator);
  struct Row {
    std::string Folder;
    std::string Joined;   // JoinPath(Folder, "name")
    std::string Trimmed;  // WithoutFinalSeparators(Folder)
  };
  // Joining adds a separator only where the folder does not end in one and never merges those
  // present: "/a//" gives "/a//name". Trimming takes off all the final ones, "/a//" to "/a", but
  // leaves a lone "/" because "" would no longer name the root. An empty folder joins as if it
  // were the root.
  std::vector<Row> rows = {
      {"", s + "name", ""},
      {s, s + "name", s},
      {s + "a", s + "a" + s + "name", s + "a"},
      {s + "a" + s, s + "a" + s + "name", s + "a"},
      {s + "a" + s + s, s + "a" + s + s + "name", s + "a"},
      {"a", "a" + s + "name", "a"},
  };
#ifdef _WIN32
  // The backslash after a drive must stay: "C:" alone means the current folder of that drive, not
  // its root.
  rows.push_back({"C:\\", "C:\\name", "C:\\"});
  // Windows takes "/" as a separator too, so joining must not add a second one after it, and
  // trimming must remove it.
  rows.push_back({"C:/a/", "C:/a/name", "C:/a"});
#else
  rows.push_back({"a:/", "a:/name", "a:"});  // ":" is a letter like any other here
#endif
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Folder);
    EXPECT_EQ(platform::JoinPath(row.Folder, "name"), row.Joined);
    EXPECT_EQ(platform::WithoutFinalSeparators(row.Folder), row.Trimmed);
  }
}

TEST(FileSystemTest, CurrentFolderIsTheWholePathOfTheWorkingFolder) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "Игрок";
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  const std::string current = platform::CurrentFolder();
  // Put back before the first ASSERT, which leaves the test at once when it fails and would strand
  // later tests in the scratch folder.
  fs::current_path(before);
  ASSERT_FALSE(current.empty());
  EXPECT_TRUE(PathOf(current).is_absolute()) << current;
  // Asks whether both paths lead to the same folder instead of comparing text, since the system
  // may spell it differently, for example with a symbolic link resolved.
  EXPECT_TRUE(fs::equivalent(PathOf(current), folder)) << current;
}

TEST(FileSystemTest, FailedWriteNamesThePathAndLeavesNothingBehind) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "files";
  WriteFile(folder / "old.txt", "old content");
  fs::create_directories(folder / "a-folder");

  const std::string missing = TextOf(folder / "missing" / "x.txt");
  const std::string intoMissing = ErrorOfWrite(PathOf(missing), "x");
  // Made with an empty reason, the text is just the part before the reason. The test can thus hold
  // the path to the letter and leave the system's reason open.
  EXPECT_TRUE(intoMissing.starts_with(platform::WriteFailedText(missing, ""))) << intoMissing;
  EXPECT_GT(intoMissing.size(), platform::WriteFailedText(missing, "").size()) << "no reason given";
  EXPECT_FALSE(fs::exists(folder / "missing"));

  // A folder under the target name cannot be replaced by a file. The write has to fail, keep the
  // folder and clear away its own temporary file.
  const std::string onFolder = ErrorOfWrite(folder / "a-folder", "x");
  EXPECT_TRUE(onFolder.starts_with(platform::WriteFailedText(TextOf(folder / "a-folder"), "")))
      << onFolder;
  EXPECT_TRUE(fs::is_directory(folder / "a-folder"));
  EXPECT_EQ(ReadFile(folder / "old.txt"), "old content");
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"a-folder", "old.txt"}));
}

TEST(FileSystemTest, AFileWrittenInPiecesTakesItsPlaceOnlyWhenCommitted) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "files";
  const fs::path path = folder / "target.bin";
  WriteFile(path, "old content");
  const std::string piece(300 * 1024, 'p');
  {
    platform::AtomicFileWriter file(TextOf(path));
    for (int i = 0; i < 4; ++i) file.Write(piece);
    // Meanwhile the old file is whole and the new one is out of sight.
    EXPECT_EQ(ReadFile(path), "old content");
    // Until this call the new bytes lie under a temporary name; the commit puts them under the
    // target name in one step.
    file.Commit();
  }
  EXPECT_TRUE(ReadFile(path) == piece + piece + piece + piece);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"target.bin"});

  // Given up before the commit: nothing changes, nothing is left behind.
  {
    // Leaving the scope without a commit is itself the giving up: the destructor has to remove the
    // temporary file.
    platform::AtomicFileWriter file(TextOf(path));
    file.Write("abandoned");
  }
  // Returning the writer may move it or build it in place. Either way just one object may own the
  // temporary file afterwards, and a moved-from writer must not touch it.
  platform::AtomicFileWriter moved = [&] {
    platform::AtomicFileWriter file(TextOf(path));
    file.Write("handed on");
    return file;
  }();
  // The writer lives on until the test ends, so the listing below shows that Discard itself
  // removes the file and does not leave it to the destructor.
  moved.Discard();
  EXPECT_TRUE(ReadFile(path) == piece + piece + piece + piece);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"target.bin"});
}

TEST(FileSystemTest, AFullDiskOrAFailedFlushKeepsTheOldFileAndNamesThePath) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "files";
  const fs::path path = folder / "target.bin";
  WriteFile(path, "old content");
  const std::string prefix = platform::WriteFailedText(TextOf(path), "");
  struct Row {
    const char* Name;
    testsupport::WriteFaults Faults;
  };
  // The two pieces below make 1200 bytes, so a disk full after 1000 takes the first piece whole
  // and runs out within the second, while 0 leaves no room for even one byte. The flush rows let
  // all bytes through and fail later. One fault strikes whatever file is flushed, the other only
  // the path it names.
  const Row rows[] = {
      {"disk full mid-file", {.DiskFullAfter = 1000}},
      {"disk full from the start", {.DiskFullAfter = 0}},
      {"flush fails", {.FlushFails = true}},
      {"flush of this file fails", {.FlushFailsFor = TextOf(path)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const WriteFaultGuard faults(row.Faults);
    // The fault may surface in a write or only in the commit, so all the steps stand inside. The
    // writer is also destroyed before the folder is listed.
    const std::string error = ErrorOf([&] {
      platform::AtomicFileWriter file(TextOf(path));
      file.Write(std::string(600, 'a'));
      file.Write(std::string(600, 'b'));
      file.Commit();
    });
    EXPECT_TRUE(error.starts_with(prefix)) << error;
    EXPECT_GT(error.size(), prefix.size()) << "the system's reason";
    EXPECT_EQ(ReadFile(path), "old content");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"target.bin"});
  }
}

TEST(FileSystemTest, AFlushFaultForOneFileLeavesTheOthersAndAFlushedFileCommitsAsWritten) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "files";
  fs::create_directories(folder);
  const WriteFaultGuard faults({.FlushFailsFor = TextOf(folder / "failing.bin")});
  platform::AtomicFileWriter failing(TextOf(folder / "failing.bin"));
  platform::AtomicFileWriter other(TextOf(folder / "other.bin"));
  failing.Write("lost");
  other.Write("first ");
  // This writer is never committed; its failed flush must not disturb the other one, open in the
  // same folder at the same time.
  EXPECT_FALSE(ErrorOf([&] { failing.Flush(); }).empty());
  other.Flush();
  // What comes after a flush is flushed with the commit all the same.
  other.Write("second");
  other.Commit();
  EXPECT_EQ(ReadFile(folder / "other.bin"), "first second");
  // The failing writer is still alive here, so its temporary file must have gone with the failed
  // flush, not with its destructor.
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"other.bin"});
}

TEST(FileSystemTest, OnlyTheWritersOwnTemporaryNamesPassForItsTemporaryFiles) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "files";
  fs::create_directories(folder);
  // With its ending the name has 244 bytes. The usual pattern adds a dot in front, another dot,
  // sixteen digits and ".tmp", 22 bytes more, which makes 266 and passes the 255 that common file
  // systems allow. The writer needs a shorter form for such names, and the matcher has to know
  // that form too.
  const std::string longName = std::string(240, 'n') + ".jar";
  // The names the writer really gives, seen in the folder while it writes.
  platform::AtomicFileWriter shortOne(TextOf(folder / "guava-14.0.jar"));
  platform::AtomicFileWriter longOne(TextOf(folder / longName));
  std::vector<std::string> made = FolderNames(folder);
  // Must stop the test on failure, because both elements are used right after.
  ASSERT_EQ(made.size(), 2u);
  // The digits in the names cannot be foretold, so the two are told apart by length.
  const std::string& madeLong = made[0].size() > made[1].size() ? made[0] : made[1];
  const std::string& madeShort = made[0].size() > made[1].size() ? made[1] : made[0];
  EXPECT_TRUE(platform::IsTemporaryFileOf(madeShort, "guava-14.0.jar")) << madeShort;
  EXPECT_TRUE(platform::IsTemporaryFileOf(madeLong, longName)) << madeLong;
  EXPECT_FALSE(platform::IsTemporaryFileOf(madeShort, "guava-14.jar"));

  struct Row {
    const char* Name;
    std::string FileName;
    bool Matches;
  };
  const std::string hex = "0123456789abcdef";
  // A temporary name is a dot, the whole file name, a dot, exactly sixteen lower-case hexadecimal
  // digits and ".tmp", with nothing before or after. Each refused row breaks one part of that. The
  // row with ".old" has the right shape but belongs to the file "guava-14.0.jar.old".
  const std::vector<Row> rows = {
      {"the pattern", ".guava-14.0.jar." + hex + ".tmp", true},
      {"the file itself", "guava-14.0.jar", false},
      {"without the leading dot", "guava-14.0.jar." + hex + ".tmp", false},
      {"capital digits", ".guava-14.0.jar.0123456789ABCDEF.tmp", false},
      {"fifteen digits", ".guava-14.0.jar." + hex.substr(1) + ".tmp", false},
      {"seventeen digits", ".guava-14.0.jar.0" + hex + ".tmp", false},
      {"not a digit", ".guava-14.0.jar.0123456789abcdeg.tmp", false},
      {"another end", ".guava-14.0.jar." + hex + ".temp", false},
      {"something after", ".guava-14.0.jar." + hex + ".tmp.bak", false},
      {"another file's", ".gson-2.2.2.jar." + hex + ".tmp", false},
      {"a name that only starts alike", ".guava-14.0.jar.old." + hex + ".tmp", false},
      {"no digits", ".guava-14.0.jar..tmp", false},
      {"the player's copy", "guava-14.0.jar.tmp", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(platform::IsTemporaryFileOf(row.FileName, "guava-14.0.jar"), row.Matches) << row.Name;
}

TEST(FileSystemTest, ALockFileIsHeldByOneAtATimeAndGoesWithItsHolder) {
  ScratchFolder scratch;
  const std::string path = scratch / "game/.lock";
  fs::create_directories(scratch.Root() / "game");
  {
    // An empty optional means that someone else holds the lock; it is not an error.
    std::optional<platform::FileLock> first = platform::FileLock::TryTake(path);
    ASSERT_TRUE(first.has_value());
    // Another hold, even in this process, is refused while the first lasts.
    EXPECT_FALSE(platform::FileLock::TryTake(path).has_value());
    // Moved on, it is still the one hold.
    platform::FileLock moved = std::move(*first);
    // Destroys the moved-from lock. It no longer owns the hold, so it must neither release it nor
    // remove the file.
    first.reset();
    EXPECT_FALSE(platform::FileLock::TryTake(path).has_value());
  }
  // Let go: free again, and the file is gone with it.
  EXPECT_FALSE(fs::exists(PathOf(path)));
  // A lock file that a crash left behind is taken over.
  WriteFile(PathOf(path), "");
  // The lock taken here is a temporary that ends with this statement, so the file is already gone
  // at the next check.
  EXPECT_TRUE(platform::FileLock::TryTake(path).has_value());
  EXPECT_FALSE(fs::exists(PathOf(path)));
  // Where no lock file can be made, the system's reason says why.
  const std::string error =
      ErrorOf([&] { platform::FileLock::TryTake(scratch / "missing/.lock"); });
  // A lock file that cannot be made throws, which keeps it apart from the empty result for a lock
  // that is held.
  EXPECT_TRUE(error.starts_with(platform::WriteFailedText(scratch / "missing/.lock", ""))) << error;
}

TEST(FileSystemTest, ALockFileThatLosesItsNameBetweenItsOpeningAndItsLockIsTakenAgain) {
  ScratchFolder scratch;
  const std::string path = scratch / ".lock";
  // Between the open and the name check, the file opened loses its name, as when its holder
  // lets go, and a new lock file is made under it. (Moved away rather than removed: Windows
  // keeps the name of a removed file while anyone has it open.)
  int opened = 0;
  // The counter gives each file moved away a name of its own and tells how often a lock file was
  // opened.
  const auto moveAway = [&opened](const std::string& lock) {
    fs::rename(PathOf(lock), PathOf(lock + ".gone" + std::to_string(opened++)));
    WriteFile(PathOf(lock), "");
  };
  {
    // The first attempt finds the counter at 0 and loses its file, which makes it 1. The second
    // keeps its file and makes it 2, the number expected below.
    const WriteFaultGuard movedOnce({.AfterLockOpened = [&](const std::string& lock) {
      if (opened == 0)
        moveAway(lock);
      else
        ++opened;
    }});
    const std::optional<platform::FileLock> lock = platform::FileLock::TryTake(path);
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(opened, 2);
    // The hold is on the file under the name: nobody else can take it.
    EXPECT_FALSE(platform::FileLock::TryTake(path).has_value());
  }
  EXPECT_FALSE(fs::exists(PathOf(path)));

  // A name that changes hands at every attempt is as good as held; the attempts stop.
  opened = 0;
  // From here each attempt loses its file. The count began again at 0, so the first rename
  // replaces the ".gone0" left from above.
  const WriteFaultGuard movedEveryTime({.AfterLockOpened = moveAway});
  EXPECT_FALSE(platform::FileLock::TryTake(path).has_value());
  // Asks only for more than one attempt, so the writer's limit can change without touching the
  // test.
  EXPECT_GT(opened, 1);
}

TEST(FileSystemTest, AReaderGivesAnyPieceOfTheFileAndNamesThePathWhenItCannot) {
  ScratchFolder scratch;
  const fs::path path = scratch.Root() / "Игрок" / "natives.jar";
  const std::string bytes = MixedBytes(200 * 1024 + 3, 11);
  WriteFile(path, bytes);
  const platform::FileReader reader(TextOf(path));
  EXPECT_EQ(reader.Size(), bytes.size());
  std::string piece(70 * 1024, '\0');
  // The offsets are odd on purpose of the case, to cross any block bounds: from 99,999 the 71,680
  // bytes end at 171,679, still inside the 204,803 of the file, so a full piece is due each time.
  for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{99'999}}) {
    ASSERT_EQ(reader.ReadAt(offset, piece.data(), piece.size()), piece.size());
    EXPECT_TRUE(piece == bytes.substr(offset, piece.size())) << offset;
  }
  // At the end it gives what there is, and past it nothing.
  EXPECT_EQ(reader.ReadAt(bytes.size() - 5, piece.data(), piece.size()), 5u);
  // Only the first five bytes are new; the rest of the buffer still holds the piece read before.
  EXPECT_EQ(piece.substr(0, 5), bytes.substr(bytes.size() - 5));
  EXPECT_EQ(reader.ReadAt(bytes.size() + 10, piece.data(), piece.size()), 0u);
  // A folder is worth its own case: POSIX systems let one be opened for reading, so a successful
  // open does not yet prove that there is a file.
  for (const std::string& unreadable :
       {TextOf(path.parent_path() / "missing"), TextOf(path.parent_path())}) {
    // The braces matter: with parentheses the statement would declare a new variable called
    // unreadable and never open the path.
    const std::string error = ErrorOf([&] { platform::FileReader{unreadable}; });
    EXPECT_TRUE(error.starts_with(platform::ReadFailedText(unreadable, ""))) << error;
  }
}

TEST(FileSystemTest, ReadGivesTheWholeFileUpToItsLimitAndNamesThePathWhenItCannot) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Root() / "Игрок";
  fs::create_directories(folder / "a-folder");
  std::string large(3 * 1024 * 1024 + 5, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 253);
  WriteFile(folder / "empty", "");
  WriteFile(folder / "large.jar", large);
  const std::string largePath = TextOf(folder / "large.jar");

  // The limit counts as allowed, so a file of 0 bytes passes a limit of 0.
  EXPECT_EQ(platform::ReadFile(TextOf(folder / "empty"), 0), "");
  EXPECT_TRUE(platform::ReadFile(largePath, large.size()) == large);
  EXPECT_TRUE(platform::ReadFile(largePath, 4 * large.size()) == large);

  // One byte over the limit refuses the whole file; the reader does not hand back a shortened
  // content.
  EXPECT_EQ(
      ErrorOfRead(largePath, large.size() - 1),
      platform::ReadFailedText(largePath, platform::LargerThanAllowedReason(large.size() - 1)));
  // The system's own words say why the others cannot be read.
  for (const std::string& path : {TextOf(folder / "missing"), TextOf(folder / "a-folder")}) {
    const std::string error = ErrorOfRead(path, 100);
    EXPECT_TRUE(error.starts_with(platform::ReadFailedText(path, ""))) << error;
    EXPECT_GT(error.size(), platform::ReadFailedText(path, "").size()) << "no reason given";
  }
}

TEST(FileSystemTest, CreateFolderPathMakesEveryMissingLevel) {
  ScratchFolder scratch;
  const std::string deep = scratch / "existing/one/two";
  fs::create_directories(scratch.Root() / "existing");

  EXPECT_TRUE(platform::CreateFolderPath(deep));
  EXPECT_TRUE(fs::is_directory(PathOf(deep)));
  EXPECT_TRUE(platform::CreateFolderPath(deep));  // already there

  WriteFile(scratch.Root() / "file", "x");
  // A file stands where a folder is needed, so no level can be made below it.
  EXPECT_FALSE(platform::CreateFolderPath(scratch / "file/below"));
  // Something of that name exists, but success means that a folder is there, and this is a file.
  EXPECT_FALSE(platform::CreateFolderPath(scratch / "file"));
  EXPECT_FALSE(platform::CreateFolderPath(""));
}

TEST(FileSystemTest, TellsFoldersFromFiles) {
  ScratchFolder scratch;
  fs::create_directories(scratch.Root() / "folder");
  WriteFile(scratch.Root() / "file", "x");
  struct Row {
    const char* Name;
    bool IsFolder;
    bool IsFile;
  };
  // The missing name answers no to both questions, so "not a folder" must not be read as "a file".
  for (const Row& row : std::vector<Row>{
           {"folder", true, false}, {"file", false, true}, {"missing", false, false}}) {
    SCOPED_TRACE(row.Name);
    const std::string path = scratch / row.Name;
    EXPECT_EQ(platform::IsFolder(path), row.IsFolder);
    EXPECT_EQ(platform::IsFile(path), row.IsFile);
  }
  EXPECT_TRUE(platform::CreateFolder(scratch / "new"));
  // Unlike CreateFolderPath, this one reports success only when it made the folder itself, and it
  // makes a single level, so a missing parent fails too.
  EXPECT_FALSE(platform::CreateFolder(scratch / "new"));
  EXPECT_FALSE(platform::CreateFolder(scratch / "no/parent"));
}

}  // namespace
