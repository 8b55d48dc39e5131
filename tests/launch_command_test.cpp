// The Java command line: the server split, the game arguments, the parameter text, its
// splitting into arguments, and the install checks. Starting the program is tested for each
// system on its own (tests/<system>/start_program_test.cpp).

#include "launch/LaunchCommand.h"

#include <gtest/gtest.h>

#include "platform/CommandLine.h"
#include "tests/TestSupport.h"

namespace {

using platform::SplitCommandLine;
using testsupport::Native;
using testsupport::PathOf;
using testsupport::ScratchFolder;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Lets the tests below hand over paths as strings, the form the launch functions take. No content
// is given, because these tests depend on whether a file exists and not on what is in it.
void WriteFile(const std::string& path) { testsupport::WriteFile(PathOf(path)); }

// ---- The worked example: fields at their defaults, two archives found. ----

// The worked example in the form of one system's command line.
struct WorkedExampleRow {
  const char* Name;  // of the system
  CommandStyle Style;
  // Has no separator at its end: the expected text continues directly with the separator and
  // "versions".
  std::string GameDir;
  // Library is listed ahead of Client, and a separator follows both, so the joined class path ends
  // with one as well: "a;b;" in the Windows style and "a:b:" in the POSIX style.
  std::string Library, Client;  // the two archives found
  // The folder that holds the program itself, here one ending in "bin". ProgramPath adds a
  // separator and the file name to it, nothing more.
  std::string JavaFolder;
  // Begins with a blank, as the pieces bring their own leading blank. Splitting drops it, so
  // Arguments has no empty first entry.
  std::string Text;           // the parameter text
  // In the Windows style the mode picks between javaw.exe and java.exe; in the POSIX style both
  // modes give "java".
  std::string Normal, Debug;  // the program of each mode
  // Quotes group but do not survive: -Djava.library.path="X" in Text becomes the single argument
  // -Djava.library.path=X here.
  Strings Arguments;          // what java makes of the text
};

// The style is ordinary data passed to the functions, not a choice made by the build, so both rows
// run on either system.
class WorkedExampleTest : public ::testing::TestWithParam<WorkedExampleRow> {};

TEST_P(WorkedExampleTest, ParameterTextProgramsAndArguments) {
  const WorkedExampleRow& row = GetParam();
  // The "1.6.2" passed here only selects the natives folder. The --version at the end of the text
  // comes from BuildGameArguments, which receives no version at all.
  const std::string text = BuildParameterText(
      row.GameDir, "1024", "1024", JoinClassPath({row.Library, row.Client}, row.Style), "1.6.2",
      BuildGameArguments("Player", "", ""), row.Style);
  // The raw text is compared before it is split, because splitting would hide a changed blank or a
  // moved quote.
  EXPECT_EQ(text, row.Text);
  EXPECT_EQ(ProgramPath(row.JavaFolder, LaunchMode::Normal, row.Style), row.Normal);
  EXPECT_EQ(ProgramPath(row.JavaFolder, LaunchMode::Debug, row.Style), row.Debug);
  // The backslashes of the Windows paths stay as they are.
  EXPECT_EQ(SplitCommandLine(text), row.Arguments);
}

// The lambda at the end turns Name into part of the test's name. GoogleTest accepts only letters,
// digits and underscores there and wants no duplicates, so a new row needs a Name of that form.
INSTANTIATE_TEST_SUITE_P(
    Systems, WorkedExampleTest,
    ::testing::Values(
        WorkedExampleRow{
            "Windows",
            WindowsCommandStyle,
            R"(C:\Users\User\AppData\Roaming\.minecraft)",
            R"(C:\Users\User\AppData\Roaming\.minecraft\libraries\demo\lib\demo.jar)",
            R"(C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2.jar)",
            R"(C:\Program Files\Java\jre7\bin)",
            R"( -Xms1024m -Xmx1024m -Djava.library.path="C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2-natives" -cp "C:\Users\User\AppData\Roaming\.minecraft\libraries\demo\lib\demo.jar;C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2.jar;" net.minecraft.client.main.Main --username Player --version "1.6.2")",
            R"(C:\Program Files\Java\jre7\bin\javaw.exe)",
            R"(C:\Program Files\Java\jre7\bin\java.exe)",
            {"-Xms1024m", "-Xmx1024m",
             R"(-Djava.library.path=C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2-natives)",
             "-cp",
             R"(C:\Users\User\AppData\Roaming\.minecraft\libraries\demo\lib\demo.jar;C:\Users\User\AppData\Roaming\.minecraft\versions\1.6.2\1.6.2.jar;)",
             "net.minecraft.client.main.Main", "--username", "Player", "--version", "1.6.2"}},
        WorkedExampleRow{
            "Linux",
            PosixCommandStyle,
            "/home/user/.minecraft",
            "/home/user/.minecraft/libraries/demo/lib/demo.jar",
            "/home/user/.minecraft/versions/1.6.2/1.6.2.jar",
            "/usr/lib/jvm/jre7/bin",
            R"( -Xms1024m -Xmx1024m -Djava.library.path="/home/user/.minecraft/versions/1.6.2/1.6.2-natives" -cp "/home/user/.minecraft/libraries/demo/lib/demo.jar:/home/user/.minecraft/versions/1.6.2/1.6.2.jar:" net.minecraft.client.main.Main --username Player --version "1.6.2")",
            "/usr/lib/jvm/jre7/bin/java",
            "/usr/lib/jvm/jre7/bin/java",
            {"-Xms1024m", "-Xmx1024m",
             "-Djava.library.path=/home/user/.minecraft/versions/1.6.2/1.6.2-natives", "-cp",
             "/home/user/.minecraft/libraries/demo/lib/demo.jar:/home/user/.minecraft/versions/"
             "1.6.2/1.6.2.jar:",
             "net.minecraft.client.main.Main", "--username", "Player", "--version", "1.6.2"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Fields enter the text unchanged: nothing is trimmed, checked or filled in with a default by
// BuildParameterText.
TEST(ParameterText, TextsAreTakenVerbatim) {
  // The first memory text goes to -Xms and the second to -Xmx, with "m" appended whatever they
  // hold: "" gives -Xmsm and "2G" gives -Xmx2Gm.
  const std::string text = BuildParameterText(
      "/g", "", "2G", "", "my version", BuildGameArguments("Two Words", "", ""), PosixCommandStyle);
  // The version folder follows "my version", twice in the natives path, while --version stays
  // "1.6.2". An empty class path still leaves -cp "", which splits into an empty argument; without
  // the quotes java would take the main class as the value of -cp.
  EXPECT_EQ(
      text,
      R"( -Xmsm -Xmx2Gm -Djava.library.path="/g/versions/my version/my version-natives" -cp "" net.minecraft.client.main.Main --username Two Words --version "1.6.2")");
  // The separator is added without looking at the end of the folder, so "/opt/java/" gives two in
  // a row.
  EXPECT_EQ(ProgramPath("/opt/java/", LaunchMode::Normal, PosixCommandStyle), "/opt/java//java");
  // In a raw string the backslash before the closing parenthesis is an ordinary character, so this
  // folder really ends in a separator.
  EXPECT_EQ(ProgramPath(R"(C:\Java\)", LaunchMode::Normal, WindowsCommandStyle),
            R"(C:\Java\\javaw.exe)");
}

// ---- The server split and the game arguments. ----

struct ServerRow {
  const char* Name;  // of the case
  std::string Server;
  // Whatever stands before the first colon, blanks included; the whole text when there is no
  // colon.
  std::string Host;
  // The port as written, empty when none was given. The default 25565 is not part of the split; it
  // appears only when the arguments are built.
  std::string Port;
  // Empty when the host is empty, even if a port was given.
  std::string ServerArguments;  // what the server field adds to the game arguments
};

class ServerSplitTest : public ::testing::TestWithParam<ServerRow> {};

// One row checks two steps, the split itself and the arguments made from it, so a wrong argument
// can be traced to the step that caused it.
TEST_P(ServerSplitTest, SplitsAtTheFirstColon) {
  const ServerRow& row = GetParam();
  EXPECT_EQ(SplitServer(row.Server), (ServerAddress{row.Host, row.Port}));
  // With no player name and no session, the server part is followed directly by the version, which
  // is added even when all three fields are empty.
  EXPECT_EQ(BuildGameArguments("", "", row.Server), row.ServerArguments + R"( --version "1.6.2")");
}

// "srv:1:2" is cut at its first colon, so the port is "1:2". ":777" has an empty host, so its port
// is dropped and no server argument is written. " :1" has a blank as host, which does not count as
// empty, so --server is written with that blank after it. The 300-letter host shows that a long
// name is not cut.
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
  // A field that is not empty adds its name and value with a blank in front; an empty one adds
  // nothing, not even its name. The leading blank lets BuildParameterText place this text straight
  // after the main class.
  std::string Expected;
};

class GameArgumentsTest : public ::testing::TestWithParam<GameArgumentsRow> {};

// Whole texts are compared, so the order is part of the check: player name, session, server, port,
// version.
TEST_P(GameArgumentsTest, PiecesInOrder) {
  const GameArgumentsRow& row = GetParam();
  EXPECT_EQ(BuildGameArguments(row.PlayerName, row.Session, row.Server), row.Expected);
}

// AllThree shows the full order, with "mc.example:25566" split into --server mc.example and --port
// 25566. ServerOnly gets port 25565 because its server text names none.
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
  // Starts with the first parameter. There is no program name in front, which matters because the
  // Microsoft rules read the program name differently from the arguments after it.
  Strings Arguments;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitCommandLineTest, FollowsTheMicrosoftCRuntime) {
  // The text is printed on failure, since the row's name alone does not show which quotes and
  // backslashes it holds.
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
  WriteFile(gameDir + Native("/versions/1.6.2/1.6.2.jar"));
  // Has the name of a version but is no folder, so a check for mere existence would wrongly let it
  // pass the first step.
  WriteFile(gameDir + Native("/versions/plain-file"));
  fs::create_directories(PathOf(gameDir + Native("/versions/no-client")));
  // A folder carrying the archive's name: the second step must ask for a file, not just for
  // something at that path.
  fs::create_directories(PathOf(gameDir + Native("/versions/folder-client/folder-client.jar")));

  struct Row {
    std::string Version;
    InstallCheck Expected;
  };
  // The version folder is looked at first, so 1.5.2, which has neither folder nor archive, is
  // reported as not installed rather than as lacking its client.
  const std::vector<Row> rows{{"1.6.2", InstallCheck::Ready},
                              {"1.5.2", InstallCheck::VersionNotInstalled},
                              {"plain-file", InstallCheck::VersionNotInstalled},
                              {"no-client", InstallCheck::ClientNotFound},
                              {"folder-client", InstallCheck::ClientNotFound},
                              // The versions folder itself, asked for a file named ".jar" in it.
                              {"", InstallCheck::ClientNotFound}};
  // The version is printed in quotes so that the empty one can be seen in a failure message.
  for (const Row& row : rows)
    EXPECT_EQ(CheckInstalled(gameDir, row.Version), row.Expected) << '"' << row.Version << '"';

  // The empty version has no rule of its own: its folder is the versions folder and its archive is
  // ".jar", so writing that file is enough to make it Ready.
  WriteFile(gameDir + Native("/versions/.jar"));
  EXPECT_EQ(CheckInstalled(gameDir, ""), InstallCheck::Ready);
  // The texts are C strings, so their characters are compared, not their addresses.
  EXPECT_STREQ(RefusalText(InstallCheck::VersionNotInstalled), VersionNotInstalledText);
  EXPECT_STREQ(RefusalText(InstallCheck::ClientNotFound), ClientNotFoundText);
}

TEST(ClassPath, LibrariesFirstThenTheVersionFolder) {
  ScratchFolder scratch;
  const std::string gameDir = scratch / ".minecraft";
  const std::string end(1, NativeCommandStyle.ClassPathSeparator);
  WriteFile(gameDir + Native("/versions/1.6.2/1.6.2.jar"));
  // There is no libraries folder yet. That is no error; the class path then holds just the client
  // archive and its separator.
  EXPECT_EQ(CollectClassPath(gameDir, "1.6.2"),
            gameDir + Native("/versions/1.6.2/1.6.2.jar") + end);

  // Lies two folders below libraries, so it is found only by a search that goes into subfolders.
  WriteFile(gameDir + Native("/libraries/org/lwjgl/lwjgl.jar"));
  // An archive of another version. It must stay out of the class path, because only the selected
  // version's folder is searched.
  WriteFile(gameDir + Native("/versions/1.5.2/1.5.2.jar"));
  EXPECT_EQ(CollectClassPath(gameDir, "1.6.2"), gameDir + Native("/libraries/org/lwjgl/lwjgl.jar") +
                                                    end + gameDir +
                                                    Native("/versions/1.6.2/1.6.2.jar") + end);
}

}  // namespace

// ---- Paths in the form the started program reads. ----

namespace {

// A started program that reads each path only in a form of its own, marked here.
std::string Marked(const std::string& path) { return "<" + path + ">"; }

}  // namespace

// Marked puts brackets around the path it gets. The separators end up outside the brackets, which
// shows that archives are converted one at a time, before joining; converting the joined list
// would give a single pair.
TEST(ReadablePaths, EveryArchiveOfTheClassPathGoesInTheFormTheProgramReads) {
  ScratchFolder scratch;
  const std::string gameDir = scratch / ".minecraft";
  const std::string end(1, NativeCommandStyle.ClassPathSeparator);
  const std::string library = gameDir + Native("/libraries/org/lwjgl/lwjgl.jar");
  const std::string client = gameDir + Native("/versions/1.6.2/1.6.2.jar");
  WriteFile(library);
  WriteFile(client);
  EXPECT_EQ(CollectClassPath(gameDir, "1.6.2", Marked),
            "<" + library + ">" + end + "<" + client + ">" + end);
}

TEST(ReadablePaths, APathTheProgramCannotReadStopsTheLaunchNamingTheFolderAtFault) {
  ScratchFolder scratch;
  const std::string gameDir = scratch / ".minecraft";
  const std::string natives = gameDir + Native("/versions/1.6.2/1.6.2-natives");
  // Differs from the path being asked about, so the test can tell whether the message names the
  // folder carried by the exception or the path that was passed in. The folder is never created.
  const std::string atFault = scratch / "Иван";
  WriteFile(gameDir + Native("/versions/1.6.2/1.6.2.jar"));
  // Records the paths in the order LaunchGame asks for them.
  Strings asked;
  const ReadablePath unreadableNatives = [&](const std::string& path) {
    asked.push_back(path);
    // Only the natives folder fails. The game folder asked about before it is returned unchanged,
    // so the launch gets as far as this second question.
    if (path == natives) throw platform::UnreadablePath(atFault);
    return path;
  };
  // The Java folder holds no program: a launch that went on would fail to start instead.
  const std::string noJava = scratch / "no-java";
  EXPECT_EQ(testsupport::ErrorOf([&] {
              LaunchGame(gameDir, noJava, "1024", "1024", "", "1.6.2", "", LaunchMode::Normal,
                         unreadableNatives);
            }),
            UnreadablePathText(atFault));
  // The game folder is asked about first, then the natives folder. Nothing follows, not even the
  // client archive, because the exception ends the launch there.
  EXPECT_EQ(asked, (Strings{gameDir, natives}));

  // The return type has to be written out: the body only throws, so it would be deduced as void,
  // and such a lambda cannot become a function that returns a string.
  const ReadablePath unreadable = [&](const std::string&) -> std::string {
    throw platform::UnreadablePath(atFault);
  };
  // Used on its own, CollectClassPath reports the same text as a whole launch. The client archive
  // written above gives it a path to ask about.
  EXPECT_EQ(testsupport::ErrorOf([&] { CollectClassPath(gameDir, "1.6.2", unreadable); }),
            UnreadablePathText(atFault));
}

TEST(ReadablePaths, ThisSystemGivesAPlainLatinPathAsItIs) {
  ScratchFolder scratch;
  // The blank in "Program Files" must not be a reason to change the path. The test expects the
  // scratch folder itself to have a plain Latin path.
  const std::string path = scratch / "Program Files/Java/jre7/bin";
  EXPECT_EQ(platform::PathForStartedProgram(path), path);
}
