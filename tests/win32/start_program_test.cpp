// Starting a program on Windows: the shell starts javaw.exe (or java.exe) from the Java folder
// with the parameter text exactly as the launcher built it, in the game folder; a program that
// cannot start comes back as an error; folders are shown by the shell.

#include <gtest/gtest.h>

#include "launch/LaunchCommand.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/SystemError.h"
#include "tests/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using namespace testsupport;

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(PathOf(GameDir));
    fs::create_directories(PathOf(JavaFolder));
    // The stand-in is built beside this test program.
    const fs::path standIn = PathOf(platform::ExecutablePath()).parent_path() / "kv_stand_in.exe";
    fs::copy_file(standIn, PathOf(JavaFolder + "\\javaw.exe"));
    fs::copy_file(standIn, PathOf(JavaFolder + "\\java.exe"));
  }

  // The stand-in's raw command line and working folder.
  std::vector<std::string> Received() { return testsupport::win32::StandInRecord(PathOf(GameDir)); }

  // What follows the program in a raw command line: the shell writes the program's path
  // (quoted, when it holds a blank), a space, and then the parameter text as it was given.
  static std::string AfterProgram(const std::string& commandLine, const std::string& program) {
    for (const std::string& written : {"\"" + program + "\" ", program + " "})
      if (commandLine.starts_with(written)) return commandLine.substr(written.size());
    ADD_FAILURE() << "the command line does not begin with " << program << ": " << commandLine;
    return {};
  }

  ScratchFolder Scratch;
  // Folder names with a blank, so that none is lost on the way.
  std::string GameDir = Scratch / "User Name/AppData/Roaming/.minecraft";
  std::string JavaFolder = Scratch / "Program Files/Java/jre7/bin";
};

TEST_F(StartTest, JavawGetsTheParameterTextOfTheWorkedExampleCharacterForCharacter) {
  WriteFile(PathOf(GameDir + "\\libraries\\demo\\lib\\demo.jar"));
  WriteFile(PathOf(GameDir + "\\versions\\1.6.2\\1.6.2.jar"));
  ASSERT_EQ(CheckInstalled(GameDir, "1.6.2"), InstallCheck::Ready);

  LaunchGame(GameDir, JavaFolder, "1024", "1024", CollectClassPath(GameDir, "1.6.2"), "1.6.2",
             BuildGameArguments("Player", "", ""), LaunchMode::Normal);

  const std::string parameters =
      " -Xms1024m -Xmx1024m -Djava.library.path=\"" + GameDir +
      "\\versions\\1.6.2\\1.6.2-natives\" -cp \"" + GameDir + "\\libraries\\demo\\lib\\demo.jar;" +
      GameDir +
      "\\versions\\1.6.2\\1.6.2.jar;\" net.minecraft.client.main.Main --username Player "
      "--version \"1.6.2\"";
  const std::vector<std::string> received = Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(AfterProgram(received[0], JavaFolder + "\\javaw.exe"), parameters);
  EXPECT_EQ(received[1], GameDir);
}

TEST_F(StartTest, AGameFolderOutsideTheCodePageReachesJavaInAFormThatNamesTheSameFolders) {
  // The test's locale gives code page 1252, which has no Cyrillic letters.
  ASSERT_EQ(GetACP(), 1252u);
  const std::string games = Scratch / "Игрок/AppData/Roaming/.minecraft";
  const std::string natives = games + "\\versions\\1.6.2\\1.6.2-natives";
  WriteFile(PathOf(games + "\\versions\\1.6.2\\1.6.2.jar"));
  fs::create_directories(PathOf(natives));

  LaunchGame(games, JavaFolder, "1024", "1024", CollectClassPath(games, "1.6.2"), "1.6.2", "",
             LaunchMode::Normal);
  const std::vector<std::string> received = testsupport::win32::StandInRecord(PathOf(games));
  ASSERT_EQ(received.size(), 2u);
  const std::string parameters = AfterProgram(received[0], JavaFolder + "\\javaw.exe");
  EXPECT_TRUE(std::all_of(parameters.begin(), parameters.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  })) << parameters;
  const std::vector<std::string> arguments = platform::SplitCommandLine(parameters);
  ASSERT_EQ(arguments.size(), 6u) << parameters;
  const std::string libraryOption = "-Djava.library.path=";
  ASSERT_TRUE(arguments[2].starts_with(libraryOption));
  EXPECT_TRUE(fs::equivalent(PathOf(arguments[2].substr(libraryOption.size())), PathOf(natives)));
  ASSERT_TRUE(arguments[4].ends_with(";"));
  EXPECT_TRUE(fs::equivalent(PathOf(arguments[4].substr(0, arguments[4].size() - 1)),
                             PathOf(games + "\\versions\\1.6.2\\1.6.2.jar")));
  EXPECT_TRUE(fs::equivalent(PathOf(received[1]), PathOf(games)));
}

TEST_F(StartTest, DebugStartRunsJavaExe) {
  LaunchGame(GameDir, JavaFolder, "512", "768", "", "1.6.2", " --version \"1.6.2\"",
             LaunchMode::Debug);
  const std::vector<std::string> received = Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(AfterProgram(received[0], JavaFolder + "\\java.exe"),
            " -Xms512m -Xmx768m -Djava.library.path=\"" + GameDir +
                "\\versions\\1.6.2\\1.6.2-natives\" -cp \"\" net.minecraft.client.main.Main "
                "--version \"1.6.2\"");
  EXPECT_EQ(received[1], GameDir);
}

TEST_F(StartTest, ProgramThatCannotStartIsNamedWithTheSystemsReason) {
  fs::create_directories(PathOf(Scratch / "empty/bin"));
  struct Row {
    std::string JavaFolder;
    DWORD Error;
  };
  for (const Row& row : {Row{Scratch / "no-java/bin", ERROR_PATH_NOT_FOUND},
                         Row{Scratch / "empty/bin", ERROR_FILE_NOT_FOUND}}) {
    SCOPED_TRACE(row.JavaFolder);
    const std::string program = row.JavaFolder + "\\javaw.exe";
    try {
      LaunchGame(GameDir, row.JavaFolder, "1024", "1024", "", "1.6.2", "", LaunchMode::Normal);
      ADD_FAILURE() << "started";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(
          std::string(error.what()),
          LaunchFailedText(program, "", platform::SystemErrorText(static_cast<int>(row.Error))));
    }
    try {
      platform::StartProgram(program, "", GameDir, platform::ProgramWindow::Hidden);
      ADD_FAILURE() << "started";
    } catch (const platform::StartError& error) {
      EXPECT_EQ(error.FailedAt(), platform::StartError::Stage::Program);
      EXPECT_EQ(error.ErrorCode(), static_cast<int>(row.Error));
      EXPECT_EQ(error.Program(), program);
    }
  }
  EXPECT_FALSE(fs::exists(PathOf(GameDir + "\\stand-in-runs.txt")));
}

TEST(ShowFolderTest, FolderThatIsNotThereIsReported) {
  ScratchFolder scratch;
  EXPECT_FALSE(platform::ShowFolder(scratch / "no-such-folder"));
}

}  // namespace
