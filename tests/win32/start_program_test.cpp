// Starting a program on Windows: the shell starts javaw.exe (or java.exe) from the Java folder
// with the parameter text exactly as the launcher built it, in the game folder; a program that
// cannot start comes back as an error; folders are shown by the shell.

#include <gtest/gtest.h>

#include "launch/LaunchCommand.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "tests/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using namespace testsupport;
using testsupport::win32::SystemText;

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
  // A folder name outside ASCII and one with a blank, so that neither is lost on the way.
  std::string GameDir = Scratch / "Игрок/AppData/Roaming/.minecraft";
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
      EXPECT_EQ(std::string(error.what()), LaunchFailedText(program, "", SystemText(row.Error)));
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
