// The Java command line: the server split, the game arguments, the parameter text, its
// splitting into arguments, the install checks, and the start of the program itself.

#include "launch/LaunchCommand.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "launch/CommandLine.h"
#include "launch_test_support.h"
#include "platform/Process.h"

namespace {

using launchtest::EnvironmentGuard;
using launchtest::ReadFile;
using launchtest::ReadLines;
using launchtest::ScratchFolder;
using launchtest::WaitForFile;
using launchtest::WriteFile;
using launchtest::WriteStandIn;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// ---- The worked example: fields at their defaults, two archives found. ----

TEST(ParameterText, WindowsFormOfTheWorkedExample) {
  const std::string gameDir = R"(C:\Users\User\AppData\Roaming\.minecraft)";
  const std::string classPath = JoinClassPath(
      {gameDir + R"(\libraries\demo\lib\demo.jar)", gameDir + R"(\versions\1.6.2\1.6.2.jar)"},
      WindowsCommandStyle);
  const std::string text =
      BuildParameterText(gameDir, "1024", "1024", classPath, "1.6.2",
                         BuildGameArguments("Player", "", ""), WindowsCommandStyle);
  EXPECT_EQ(
      text,
      R"( -Xms1024m -Xmx1024m -Djava.library.path="C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2-natives" -cp "C:\Users\User\AppData\Roaming\.minecraft\libraries\demo\lib\demo.jar;C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2.jar;" net.minecraft.client.main.Main --username Player --version "1.6.2")");

  const std::string javaFolder = R"(C:\Program Files\Java\jre7\bin)";
  EXPECT_EQ(ProgramPath(javaFolder, LaunchMode::Normal, WindowsCommandStyle),
            R"(C:\Program Files\Java\jre7\bin\javaw.exe)");
  EXPECT_EQ(ProgramPath(javaFolder, LaunchMode::Debug, WindowsCommandStyle),
            R"(C:\Program Files\Java\jre7\bin\java.exe)");

  // What java.exe makes of it: the backslashes of the paths stay as they are.
  EXPECT_EQ(
      SplitCommandLine(text),
      (Strings{
          "-Xms1024m", "-Xmx1024m",
          R"(-Djava.library.path=C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2-natives)",
          "-cp",
          R"(C:\Users\User\AppData\Roaming\.minecraft\libraries\demo\lib\demo.jar;C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2.jar;)",
          "net.minecraft.client.main.Main", "--username", "Player", "--version", "1.6.2"}));
}

TEST(ParameterText, LinuxFormOfTheWorkedExample) {
  const std::string gameDir = "/home/user/.minecraft";
  const std::string classPath = JoinClassPath(
      {gameDir + "/libraries/demo/lib/demo.jar", gameDir + "/versions/1.6.2/1.6.2.jar"},
      PosixCommandStyle);
  const std::string text =
      BuildParameterText(gameDir, "1024", "1024", classPath, "1.6.2",
                         BuildGameArguments("Player", "", ""), PosixCommandStyle);
  EXPECT_EQ(
      text,
      R"( -Xms1024m -Xmx1024m -Djava.library.path="/home/user/.minecraft/versions/1.6.2/1.6.2-natives" -cp "/home/user/.minecraft/libraries/demo/lib/demo.jar:/home/user/.minecraft/versions/1.6.2/1.6.2.jar:" net.minecraft.client.main.Main --username Player --version "1.6.2")");
  EXPECT_EQ(ProgramPath("/usr/lib/jvm/jre7/bin", LaunchMode::Normal, PosixCommandStyle),
            "/usr/lib/jvm/jre7/bin/java");
  EXPECT_EQ(ProgramPath("/usr/lib/jvm/jre7/bin", LaunchMode::Debug, PosixCommandStyle),
            "/usr/lib/jvm/jre7/bin/java");
  EXPECT_EQ(
      SplitCommandLine(text),
      (Strings{"-Xms1024m", "-Xmx1024m",
               "-Djava.library.path=/home/user/.minecraft/versions/1.6.2/1.6.2-natives", "-cp",
               "/home/user/.minecraft/libraries/demo/lib/demo.jar:/home/user/.minecraft/"
               "versions/1.6.2/1.6.2.jar:",
               "net.minecraft.client.main.Main", "--username", "Player", "--version", "1.6.2"}));
}

TEST(ParameterText, TextsAreTakenVerbatim) {
  const std::string text = BuildParameterText(
      "/g", "", "2G", "", "my version", BuildGameArguments("Two Words", "", ""), PosixCommandStyle);
  EXPECT_EQ(
      text,
      R"( -Xmsm -Xmx2Gm -Djava.library.path="/g/versions/my version/my version-natives" -cp "" net.minecraft.client.main.Main --username Two Words --version "1.6.2")");
  EXPECT_EQ(ProgramPath("/opt/java/", LaunchMode::Normal, PosixCommandStyle), "/opt/java//java");
  EXPECT_EQ(ProgramPath(R"(C:\Java\)", LaunchMode::Normal, WindowsCommandStyle),
            R"(C:\Java\\javaw.exe)");
}

// ---- The server split and the game arguments. ----

struct ServerRow {
  const char* Name;  // of the case
  std::string Server;
  std::string Host;
  std::string Port;
  std::string ServerArguments;  // what the server field adds to the game arguments
};

class ServerSplitTest : public ::testing::TestWithParam<ServerRow> {};

TEST_P(ServerSplitTest, SplitsAtTheFirstColon) {
  const ServerRow& row = GetParam();
  EXPECT_EQ(SplitServer(row.Server), (ServerAddress{row.Host, row.Port}));
  EXPECT_EQ(BuildGameArguments("", "", row.Server), row.ServerArguments + R"( --version "1.6.2")");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerSplitTest,
    ::testing::Values(
        ServerRow{"Empty", "", "", "", ""},
        ServerRow{"HostOnly", "srv", "srv", "", " --server srv --port 25565"},
        ServerRow{"EmptyPort", "srv:", "srv", "", " --server srv --port 25565"},
        ServerRow{"HostAndPort", "srv:777", "srv", "777", " --server srv --port 777"},
        ServerRow{"SecondColonInThePort", "srv:1:2", "srv", "1:2", " --server srv --port 1:2"},
        ServerRow{"BlankInThePort", "srv: 777", "srv", " 777", " --server srv --port  777"},
        ServerRow{"PortWithoutHost", ":777", "", "777", ""},
        ServerRow{"BlankHost", " :1", " ", "1", " --server   --port 1"},
        ServerRow{"LongHost", std::string(300, 'h') + ":1", std::string(300, 'h'), "1",
                  " --server " + std::string(300, 'h') + " --port 1"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct GameArgumentsRow {
  const char* Name;  // of the case
  std::string PlayerName;
  std::string Session;
  std::string Server;
  std::string Expected;
};

class GameArgumentsTest : public ::testing::TestWithParam<GameArgumentsRow> {};

TEST_P(GameArgumentsTest, PiecesInOrder) {
  const GameArgumentsRow& row = GetParam();
  EXPECT_EQ(BuildGameArguments(row.PlayerName, row.Session, row.Server), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GameArgumentsTest,
    ::testing::Values(
        GameArgumentsRow{"PlayerOnly", "Player", "", "", R"( --username Player --version "1.6.2")"},
        GameArgumentsRow{"NoFields", "", "", "", R"( --version "1.6.2")"},
        GameArgumentsRow{"SessionOnly", "", "token", "", R"( --session token --version "1.6.2")"},
        GameArgumentsRow{"ServerOnly", "", "", "srv",
                         R"( --server srv --port 25565 --version "1.6.2")"},
        GameArgumentsRow{
            "AllThree", "Player", "token", "mc.example:25566",
            R"( --username Player --session token --server mc.example --port 25566 --version "1.6.2")"},
        GameArgumentsRow{"BlankInTheName", "Two Words", "", "",
                         R"( --username Two Words --version "1.6.2")"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The Windows command-line rules. ----

struct SplitRow {
  const char* Name;  // of the case
  std::string Text;
  Strings Arguments;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitCommandLineTest, FollowsTheMicrosoftCRuntime) {
  EXPECT_EQ(SplitCommandLine(GetParam().Text), GetParam().Arguments) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitCommandLineTest,
    ::testing::Values(SplitRow{"Empty", "", {}}, SplitRow{"BlanksOnly", " \t ", {}},
                      SplitRow{"TwoWords", "a b", {"a", "b"}},
                      SplitRow{"RunsOfBlanks", "  a\t  b  ", {"a", "b"}},
                      SplitRow{"QuotedBlank", R"("a b" c)", {"a b", "c"}},
                      SplitRow{"QuotesInsideAWord", R"(a"b c"d)", {"ab cd"}},
                      SplitRow{"EmptyQuotedArgument", R"(a "" b)", {"a", "", "b"}},
                      SplitRow{"EmptyQuotesInsideAWord", R"(a""b)", {"ab"}},
                      SplitRow{"UnendedQuote", R"("unended part)", {"unended part"}},
                      // Backslashes before a quote: 2n -> n and a quote toggle,
                      // 2n+1 -> n and a literal quote.
                      SplitRow{"OneBackslashBeforeQuotes", R"(\"a\")", {R"("a")"}},
                      SplitRow{"TwoBackslashesBeforeQuotes", R"(\\"a b\\")", {R"(\a b\)"}},
                      SplitRow{"ThreeBackslashesBeforeAQuote", R"(\\\"x)", {R"(\"x)"}},
                      SplitRow{
                          "BackslashQuoteInsideQuotes", R"("C:\dir\" next)", {R"(C:\dir" next)"}},
                      // Backslashes anywhere else are literal.
                      SplitRow{"BackslashesElsewhere", R"(C:\a\\b\ c\)", {R"(C:\a\\b\)", R"(c\)"}},
                      // "" inside a quoted part: a literal quote, the part goes on.
                      SplitRow{"DoubledQuoteInsideQuotes", R"("a""b c")", {R"(a"b c)"}},
                      SplitRow{"FourQuotes", R"("""")", {R"(")"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The install checks and the class path of a game folder. ----

TEST(InstallCheck, VersionFolderThenClientArchive) {
  ScratchFolder scratch;
  const std::string gameDir = scratch / ".minecraft";
  WriteFile(gameDir + "/versions/1.6.2/1.6.2.jar");
  WriteFile(gameDir + "/versions/plain-file");
  fs::create_directories(gameDir + "/versions/no-client");
  fs::create_directories(gameDir + "/versions/folder-client/folder-client.jar");

  struct Row {
    std::string Version;
    InstallCheck Expected;
  };
  const std::vector<Row> rows{{"1.6.2", InstallCheck::Ready},
                              {"1.5.2", InstallCheck::VersionNotInstalled},
                              {"plain-file", InstallCheck::VersionNotInstalled},
                              {"no-client", InstallCheck::ClientNotFound},
                              {"folder-client", InstallCheck::ClientNotFound},
                              // The versions folder itself, asked for a file named ".jar" in it.
                              {"", InstallCheck::ClientNotFound}};
  for (const Row& row : rows)
    EXPECT_EQ(CheckInstalled(gameDir, row.Version), row.Expected) << '"' << row.Version << '"';

  WriteFile(gameDir + "/versions/.jar");
  EXPECT_EQ(CheckInstalled(gameDir, ""), InstallCheck::Ready);
  EXPECT_STREQ(RefusalText(InstallCheck::VersionNotInstalled), "Выбранная версия не установлена!");
  EXPECT_STREQ(RefusalText(InstallCheck::ClientNotFound), "Клиент не найден!");
}

TEST(ClassPath, LibrariesFirstThenTheVersionFolder) {
  ScratchFolder scratch;
  const std::string gameDir = scratch / ".minecraft";
  WriteFile(gameDir + "/versions/1.6.2/1.6.2.jar");
  EXPECT_EQ(CollectClassPath(gameDir, "1.6.2"), gameDir + "/versions/1.6.2/1.6.2.jar:");

  WriteFile(gameDir + "/libraries/org/lwjgl/lwjgl.jar");
  WriteFile(gameDir + "/versions/1.5.2/1.5.2.jar");
  EXPECT_EQ(CollectClassPath(gameDir, "1.6.2"),
            gameDir + "/libraries/org/lwjgl/lwjgl.jar:" + gameDir + "/versions/1.6.2/1.6.2.jar:");
}

// ---- Starting a program. ----

class StartTest : public ::testing::Test {
 protected:
  ScratchFolder Scratch;
  fs::path Record = Scratch.Path() / "record";
  std::string GameDir = Scratch / ".minecraft";
  std::string JavaFolder = Scratch / "jre/bin";

  void SetUp() override {
    fs::create_directories(GameDir);
    WriteStandIn(JavaFolder + "/java", Record);
  }

  // The working folder and the arguments the stand-in received.
  Strings Received() {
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
  ASSERT_EQ(dup2(STDERR_FILENO, LaunchersOwnFd), LaunchersOwnFd);
  platform::StartDetached(JavaFolder + "/java", {"a b", "", R"(q"uote)", "$HOME;*"}, GameDir,
                          platform::ProgramOutput::Discard);
  close(LaunchersOwnFd);
  EXPECT_EQ(Received(), (Strings{GameDir, "a b", "", R"(q"uote)", "$HOME;*"}));
  EXPECT_EQ(Trimmed(ReadFile(Record / "stdout")), "/dev/null");
  EXPECT_NE(Trimmed(ReadFile(Record / "session")), std::to_string(getsid(0)));
  const Strings fds = ReadLines(Record / "fds");
  EXPECT_EQ(std::count(fds.begin(), fds.end(), std::to_string(LaunchersOwnFd)), 0);
  EXPECT_EQ(std::count(fds.begin(), fds.end(), "1"), 1);
  // The launcher has no child left behind, running or finished.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(StartTest, RelativeProgramIsFoundFromTheLaunchersFolder) {
  const fs::path launchersFolder = fs::current_path();
  fs::current_path(Scratch.Path());
  platform::StartDetached("jre/bin/java", {"x"}, GameDir, platform::ProgramOutput::Discard);
  fs::current_path(launchersFolder);
  EXPECT_EQ(Received(), (Strings{GameDir, "x"}));
}

TEST_F(StartTest, LauncherWithoutInputStillGivesTheProgramOne) {
  const int savedInput = dup(STDIN_FILENO);
  close(STDIN_FILENO);
  platform::StartDetached(JavaFolder + "/java", {}, GameDir, platform::ProgramOutput::Discard);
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
  const std::vector<Row> rows{
      {Scratch / "missing/java", GameDir, platform::StartError::Stage::Program, ENOENT},
      {Scratch / "not-executable", GameDir, platform::StartError::Stage::Program, EACCES},
      {JavaFolder, GameDir, platform::StartError::Stage::Program, EACCES},
      {JavaFolder + "/java", Scratch / "no-folder", platform::StartError::Stage::WorkingFolder,
       ENOENT}};
  for (const Row& row : rows) {
    try {
      platform::StartDetached(row.Program, {}, row.WorkingFolder, platform::ProgramOutput::Discard);
      ADD_FAILURE() << row.Program << " started";
    } catch (const platform::StartError& error) {
      EXPECT_EQ(error.FailedAt(), row.Stage) << row.Program;
      EXPECT_EQ(error.ErrorCode(), row.ErrorCode) << row.Program;
    }
  }
  EXPECT_FALSE(fs::exists(Record / "runs"));
}

TEST_F(StartTest, LaunchGameNamesTheProgramThatCouldNotStart) {
  const std::string missingFolder = Scratch / "no-java/bin";
  for (LaunchMode mode : {LaunchMode::Normal, LaunchMode::Debug}) {
    EnvironmentGuard terminal("TERMINAL", (Scratch / "term").c_str());
    WriteStandIn(Scratch / "term", Scratch.Path() / "term-record");
    try {
      LaunchGame(GameDir, missingFolder, "1024", "1024", "", "1.6.2", "", mode);
      ADD_FAILURE() << "started";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "Не удалось запустить " + missingFolder + "/java:\n" +
                                               std::generic_category().message(ENOENT));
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
    fs::remove_all(bin);
    for (const std::string& name : row.TerminalsOnPath)
      WriteStandIn(bin / name, Scratch.Path() / ("record-" + name));
    EnvironmentGuard path("PATH", bin.c_str());
    EnvironmentGuard terminal("TERMINAL", row.TerminalVariable);

    LaunchGame(GameDir, JavaFolder, "512", "1024", "/l.jar:", "1.6.2", R"( --version "1.6.2")",
               LaunchMode::Debug);
    const fs::path record = Scratch.Path() / ("record-" + row.Expected);
    ASSERT_TRUE(WaitForFile(record / "args")) << row.Expected;
    EXPECT_EQ(ReadLines(record / "args"),
              (Strings{GameDir, "-e", JavaFolder + "/java", "-Xms512m", "-Xmx1024m",
                       "-Djava.library.path=" + GameDir + "/versions/1.6.2/1.6.2-natives", "-cp",
                       "/l.jar:", "net.minecraft.client.main.Main", "--version", "1.6.2"}));
    for (const std::string& name : row.TerminalsOnPath)
      if (name != row.Expected) {
        EXPECT_FALSE(fs::exists(Scratch.Path() / ("record-" + name) / "runs")) << name;
      }
    for (const std::string& name : row.TerminalsOnPath)
      fs::remove_all(Scratch.Path() / ("record-" + name));
  }
  EXPECT_FALSE(fs::exists(Record / "runs"));
}

TEST_F(StartTest, DebugStartWithoutTerminalKeepsTheLaunchersOutput) {
  EnvironmentGuard path("PATH", (Scratch / "empty").c_str());
  EnvironmentGuard terminal("TERMINAL", nullptr);
  LaunchGame(GameDir, JavaFolder, "1024", "1024", "", "1.6.2", "", LaunchMode::Debug);
  EXPECT_EQ(Received().front(), GameDir);
  char ownOutput[4096] = {};
  ASSERT_GT(readlink("/proc/self/fd/1", ownOutput, sizeof ownOutput - 1), 0);
  EXPECT_EQ(Trimmed(ReadFile(Record / "stdout")), ownOutput);
}

}  // namespace
