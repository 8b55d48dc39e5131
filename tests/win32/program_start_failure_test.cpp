// A program start on Windows that fails at its working folder: the shell refuses before the
// program runs, the error names the folder with the system's reason, and a launch says so in
// the player's words.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "launch/LaunchCommand.h"
#include "platform/Process.h"
#include "platform/SystemError.h"
#include "tests/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using namespace testsupport;

TEST(ProgramStartFailureTest, AWorkingFolderThatIsNotThereIsNamedWithTheSystemsReason) {
  ScratchFolder scratch;
  // The program is there, the game folder is not.
  const std::string javaFolder = scratch / "Program Files/Java/jre7/bin";
  const std::string program = javaFolder + "\\javaw.exe";
  fs::create_directories(PathOf(javaFolder));
  fs::copy_file(PathOf(ProgramBesideTests("kv_stand_in")), PathOf(program));
  // Plain Latin: a folder outside the code page that is not there has no form Java could read,
  // and a launch would stop at that before the start.
  const std::string gameDir = scratch / "User Name/AppData/Roaming/.minecraft";

  try {
    platform::StartProgram(program, "", gameDir, platform::ProgramWindow::Hidden);
    ADD_FAILURE() << "started";
  } catch (const platform::StartError& error) {
    EXPECT_EQ(error.FailedAt(), platform::StartError::Stage::WorkingFolder);
    EXPECT_EQ(error.ErrorCode(), ERROR_DIRECTORY);
    EXPECT_EQ(error.WorkingFolder(), gameDir);
    EXPECT_EQ(error.Program(), program);
    EXPECT_EQ(std::string(error.what()),
              gameDir + ": " + platform::SystemErrorText(ERROR_DIRECTORY));
  }
  EXPECT_EQ(ErrorOf([&] {
              LaunchGame(gameDir, javaFolder, "1024", "1024", "", "1.6.2", "", LaunchMode::Normal);
            }),
            LaunchFailedText(program, gameDir, platform::SystemErrorText(ERROR_DIRECTORY)));
  // The stand-in never ran: it would have made the folder's record.
  EXPECT_FALSE(fs::exists(PathOf(gameDir)));
}

}  // namespace
