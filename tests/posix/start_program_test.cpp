// Starting a program on POSIX systems: detached in a session of its own with its argument list,
// the system's reason when it cannot start, and the terminal of a debug start.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "launch/LaunchCommand.h"
#include "platform/PlatformTexts.h"
#include "platform/Process.h"
#include "platform/posix/Spawn.h"
#include "tests/posix/LaunchTestSupport.h"

namespace {

using launchtest::EnvironmentGuard;
using launchtest::ReadFile;
using launchtest::ReadLines;
using launchtest::ScratchFolder;
using launchtest::WaitForFile;
using launchtest::WriteFile;
using launchtest::WriteStandIn;
using platform::posix::ProgramOutput;
using platform::posix::StartDetached;
using Strings = std::vector<std::string>;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace fs = std::filesystem;

// The processes whose parent is pid, finished ones included.
std::vector<std::string> ChildrenOf(pid_t pid) {
  std::vector<std::string> children;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // The all-digit names in /proc are the process ids; other entries, such as "self" or
    // "meminfo", are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end between the listing and this open. The stream then yields no lines, and
    // the entry counts as no child.
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line == "PPid:\t" + std::to_string(pid)) children.push_back(name);
  }
  return children;
}

class StartTest : public ::testing::Test {
 protected:
  // Declared first because members are initialized in order and the paths below are built from it.
  ScratchFolder Scratch;
  fs::path Record = Scratch.Path() / "record";
  std::string GameDir = Scratch / ".minecraft";
  std::string JavaFolder = Scratch / "jre/bin";

  void SetUp() override {
    // GameDir has to exist before a start, since it is the working folder passed to the program.
    fs::create_directories(GameDir);
    WriteStandIn(JavaFolder + "/java", Record);
  }

  // The working folder and the arguments the stand-in received.
  Strings Received() {
    // The program runs on its own after the start returns, so its record has to be waited for.
    // Tests that read its stdout, session, fds or locale record call this first. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(WaitForFile(Record / "args"));
    return ReadLines(Record / "args");
  }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
};

TEST_F(StartTest, DetachedInItsOwnSessionWithNothingOfTheLaunchersReaped) {
  // A descriptor of the launcher's that would be inherited if nothing closed it.
  constexpr int LaunchersOwnFd = 97;
  // dup2 leaves close-on-exec off on the new descriptor, so it would survive an exec unless the
  // start closes it.
  ASSERT_EQ(dup2(STDERR_FILENO, LaunchersOwnFd), LaunchersOwnFd);
  // Each argument would change on the way through a shell: the blank would split, the empty one
  // vanish, the quote stay open, $HOME expand and the semicolon end the command.
  StartDetached(JavaFolder + "/java", {"a b", "", R"(q"uote)", "$HOME;*"}, GameDir,
                ProgramOutput::Discard);
  close(LaunchersOwnFd);
  EXPECT_EQ(Received(), (Strings{GameDir, "a b", "", R"(q"uote)", "$HOME;*"}));
  EXPECT_EQ(Trimmed(ReadFile(Record / "stdout")), "/dev/null");
  EXPECT_NE(Trimmed(ReadFile(Record / "session")), std::to_string(getsid(0)));
  const Strings fds = ReadLines(Record / "fds");
  EXPECT_EQ(std::count(fds.begin(), fds.end(), std::to_string(LaunchersOwnFd)), 0);
  // Guards the check above: an empty fds record would also hold no 97, but it would not hold 1
  // either.
  EXPECT_EQ(std::count(fds.begin(), fds.end(), "1"), 1);
  // Once the program has ended, the launcher has no child left behind, not even a finished one.
  EXPECT_TRUE(testsupport::WaitUntil([] { return ChildrenOf(getpid()).empty(); }, 10s, 10ms));
}

TEST_F(StartTest, RelativeProgramIsFoundFromTheLaunchersFolder) {
  const fs::path launchersFolder = fs::current_path();
  // The relative path exists only below the scratch folder, not below GameDir. A start that looked
  // for the program after changing to its working folder would miss it.
  fs::current_path(Scratch.Path());
  StartDetached("jre/bin/java", {"x"}, GameDir, ProgramOutput::Discard);
  // The current folder belongs to the whole process, so it is put back before anything else runs.
  fs::current_path(launchersFolder);
  EXPECT_EQ(Received(), (Strings{GameDir, "x"}));
}

TEST_F(StartTest, LauncherWithoutInputStillGivesTheProgramOne) {
  const int savedInput = dup(STDIN_FILENO);
  // With 0 free, the next descriptor the process opens gets that number, so the start has to cope
  // with its own descriptors landing on standard input.
  close(STDIN_FILENO);
  StartDetached(JavaFolder + "/java", {}, GameDir, ProgramOutput::Discard);
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  EXPECT_EQ(Received(), (Strings{GameDir}));
  const Strings fds = ReadLines(Record / "fds");
  EXPECT_EQ(std::count(fds.begin(), fds.end(), "0"), 1);
}

TEST_F(StartTest, FailureComesBackWithTheSystemsReason) {
  WriteFile(Scratch / "not-executable");
  struct Row {
    std::string Program;
    std::string WorkingFolder;
    platform::StartError::Stage Stage;
    int ErrorCode;
  };
  // The last row pairs a program that exists with a missing folder. Its ENOENT is the same code as
  // in the first row, so only the stage tells which of the two was not found. Executing a folder,
  // as in the third row, gives EACCES rather than ENOENT.
  const std::vector<Row> rows{
      {Scratch / "missing/java", GameDir, platform::StartError::Stage::Program, ENOENT},
      {Scratch / "not-executable", GameDir, platform::StartError::Stage::Program, EACCES},
      {JavaFolder, GameDir, platform::StartError::Stage::Program, EACCES},
      {JavaFolder + "/java", Scratch / "no-folder", platform::StartError::Stage::WorkingFolder,
       ENOENT}};
  for (const Row& row : rows) {
    try {
      StartDetached(row.Program, {}, row.WorkingFolder, ProgramOutput::Discard);
      ADD_FAILURE() << row.Program << " started";
    } catch (const platform::StartError& error) {
      EXPECT_EQ(error.FailedAt(), row.Stage) << row.Program;
      EXPECT_EQ(error.ErrorCode(), row.ErrorCode) << row.Program;
    }
  }
  EXPECT_FALSE(fs::exists(Record / "runs"));
}

TEST_F(StartTest, ParameterTextIsSplitAsAWindowsProgramWouldSplitIt) {
  // The leading blank yields no argument, "b c" stays together, \" becomes a plain quote, the two
  // backslashes before f stay two because no quote follows them, and "" yields an empty argument.
  platform::StartProgram(JavaFolder + "/java", R"( -a "b c"  \"d\" e\\f "")", GameDir,
                         platform::ProgramWindow::Hidden);
  EXPECT_EQ(Received(), (Strings{GameDir, "-a", "b c", R"("d")", R"(e\\f)", ""}));
  EXPECT_EQ(Trimmed(ReadFile(Record / "stdout")), "/dev/null");
}

TEST_F(StartTest, AProgramStartedOutsideAUtf8LocaleGetsOne) {
  // What the program sees of LC_ALL, LC_CTYPE and LANG: the launcher's own where they name a
  // UTF-8 locale, which is how the program reads file names; else C.UTF-8 over all of them.
  struct Row {
    const char* All;  // nullptr: not set
    const char* Type;
    const char* Lang;
    Strings Received;
  };
  // LC_ALL outranks LC_CTYPE, which outranks LANG. In the second row LC_CTYPE decides and nothing
  // changes; in the fifth LC_ALL=C hides the UTF-8 LANG, so LC_ALL is replaced. A "-" in the
  // record means not set.
  const std::vector<Row> rows{
      {nullptr, nullptr, "C.UTF-8", {"-", "-", "C.UTF-8"}},
      {nullptr, "C.UTF-8", "C", {"-", "C.UTF-8", "C"}},
      {nullptr, nullptr, "C", {"C.UTF-8", "-", "C"}},
      {nullptr, nullptr, nullptr, {"C.UTF-8", "-", "-"}},
      {"C", nullptr, "C.UTF-8", {"C.UTF-8", "-", "C.UTF-8"}},
      {"POSIX", "C.UTF-8", "C.UTF-8", {"C.UTF-8", "C.UTF-8", "C.UTF-8"}},
      // A locale the system does not have leaves its programs in C.
      {nullptr, nullptr, "xx_NO.UTF-8", {"C.UTF-8", "-", "xx_NO.UTF-8"}},
  };
  for (const Row& row : rows) {
    EnvironmentGuard all("LC_ALL", row.All);
    EnvironmentGuard type("LC_CTYPE", row.Type);
    EnvironmentGuard lang("LANG", row.Lang);
    platform::StartProgram(JavaFolder + "/java", "", GameDir, platform::ProgramWindow::Hidden);
    // Called only for its wait; the arguments do not matter here.
    Received();
    EXPECT_EQ(ReadLines(Record / "locale"), row.Received)
        << (row.All ? row.All : "-") << " " << (row.Type ? row.Type : "-") << " "
        << (row.Lang ? row.Lang : "-");
    // Otherwise the next row's wait would end at once on this row's file, and its locale might be
    // read too early.
    fs::remove(Record / "args");
  }
}

TEST_F(StartTest, TheNativesFolderAndTheWorkingFolderGoInTheFormTheProgramReads) {
  // A program that reads the game folder only under another name: a folder of its own here, so
  // that the working folder shows which name the program was given.
  const std::string otherName = Scratch / "other-name";
  fs::create_directories(otherName);
  // Swaps only the leading GameDir, so GameDir/versions becomes other-name/versions, while a path
  // outside it, such as /l.jar, comes back unchanged.
  const ReadablePath readable = [&](const std::string& path) {
    return path.starts_with(GameDir) ? otherName + path.substr(GameDir.size()) : path;
  };
  LaunchGame(GameDir, JavaFolder, "512", "768", "/l.jar:", "1.6.2", "", LaunchMode::Normal,
             readable);
  EXPECT_EQ(Received(),
            (Strings{otherName, "-Xms512m", "-Xmx768m",
                     "-Djava.library.path=" + otherName + "/versions/1.6.2/1.6.2-natives", "-cp",
                     "/l.jar:", "net.minecraft.client.main.Main"}));
}

TEST_F(StartTest, LaunchGameNamesTheProgramThatCouldNotStart) {
  const std::string missingFolder = Scratch / "no-java/bin";
  for (LaunchMode mode : {LaunchMode::Normal, LaunchMode::Debug}) {
    // The terminal itself can start, so a debug start that left the missing java for the terminal
    // to discover would report no error here.
    EnvironmentGuard terminal("TERMINAL", (Scratch / "term").c_str());
    WriteStandIn(Scratch / "term", Scratch.Path() / "term-record");
    try {
      LaunchGame(GameDir, missingFolder, "1024", "1024", "", "1.6.2", "", mode);
      ADD_FAILURE() << "started";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                LaunchFailedText(missingFolder + "/java", "",
                                 platform::SystemFaultReason(platform::SystemFault::NotFound)));
    }
  }
  EXPECT_FALSE(fs::exists(Scratch.Path() / "term-record/runs"));
}

TEST_F(StartTest, DebugStartRunsJavaInTheTerminal) {
  const fs::path bin = Scratch.Path() / "bin";
  struct Row {
    const char* TerminalVariable;  // nullptr: not set
    Strings TerminalsOnPath;
    std::string Expected;  // the terminal that runs java
  };
  const std::vector<Row> rows{{nullptr, {"x-terminal-emulator", "xterm"}, "x-terminal-emulator"},
                              {nullptr, {"xterm"}, "xterm"},
                              {"myterm", {"myterm", "x-terminal-emulator"}, "myterm"},
                              {"not-there", {"xterm"}, "xterm"}};
  for (const Row& row : rows) {
    // Terminals of the row before must not be found by this one.
    fs::remove_all(bin);
    for (const std::string& name : row.TerminalsOnPath)
      WriteStandIn(bin / name, Scratch.Path() / ("record-" + name));
    // PATH holds nothing but bin, so a real terminal of the machine cannot be picked.
    EnvironmentGuard path("PATH", bin.c_str());
    EnvironmentGuard terminal("TERMINAL", row.TerminalVariable);

    LaunchGame(GameDir, JavaFolder, "512", "1024", "/l.jar:", "1.6.2", R"( --version "1.6.2")",
               LaunchMode::Debug);
    const fs::path record = Scratch.Path() / ("record-" + row.Expected);
    ASSERT_TRUE(WaitForFile(record / "args")) << row.Expected;
    // The terminal gets java and its arguments as separate arguments after -e, and runs in the
    // game folder. The quoted "1.6.2" arrives without its quotes.
    EXPECT_EQ(ReadLines(record / "args"),
              (Strings{GameDir, "-e", JavaFolder + "/java", "-Xms512m", "-Xmx1024m",
                       "-Djava.library.path=" + GameDir + "/versions/1.6.2/1.6.2-natives", "-cp",
                       "/l.jar:", "net.minecraft.client.main.Main", "--version", "1.6.2"}));
    for (const std::string& name : row.TerminalsOnPath)
      if (name != row.Expected) {
        EXPECT_FALSE(fs::exists(Scratch.Path() / ("record-" + name) / "runs")) << name;
      }
    // Names recur between rows: the x-terminal-emulator record of the first row would otherwise
    // fail the third, where it must not run.
    for (const std::string& name : row.TerminalsOnPath)
      fs::remove_all(Scratch.Path() / ("record-" + name));
  }
  EXPECT_FALSE(fs::exists(Record / "runs"));
}

TEST_F(StartTest, DebugStartWithoutTerminalKeepsTheLaunchersOutput) {
  // This folder is never created, so the search for a terminal finds none.
  EnvironmentGuard path("PATH", (Scratch / "empty").c_str());
  EnvironmentGuard terminal("TERMINAL", nullptr);
  LaunchGame(GameDir, JavaFolder, "1024", "1024", "", "1.6.2", "", LaunchMode::Debug);
  EXPECT_EQ(Received().front(), GameDir);
  char ownOutput[4096] = {};
  // readlink writes no terminating zero; the zeroed buffer and the byte held back supply it.
  ASSERT_GT(readlink("/proc/self/fd/1", ownOutput, sizeof ownOutput - 1), 0);
  // The same target for descriptor 1 shows that the output was inherited, not sent to /dev/null as
  // in a hidden start.
  EXPECT_EQ(Trimmed(ReadFile(Record / "stdout")), ownOutput);
}

}  // namespace
