#pragma once

#include <stdexcept>

#include <string>
#include "platform/LauncherError.h"

namespace platform {

// A program that could not be started. Reason() is the system's text for the cause.
class StartError : public platform::LauncherError {
 public:
  enum class Stage { Program, WorkingFolder };
  // errorCode is the system's own number for the cause: errno on POSIX, GetLastError() on
  // Windows.
  StartError(std::string program, std::string workingFolder, Stage stage, int errorCode);

  const std::string& Program() const { return Program_; }
  const std::string& WorkingFolder() const { return WorkingFolder_; }
  Stage FailedAt() const { return Stage_; }
  int ErrorCode() const { return ErrorCode_; }
  std::string Reason() const;

 private:
  std::string Program_;
  std::string WorkingFolder_;
  Stage Stage_;
  int ErrorCode_;
};

// Lets the process open as many files as the system allows it (POSIX: the soft limit on open
// files raised to the hard one), so that a download's sockets, files and threads do not run
// out under a low default. Called once at start; a refusal leaves the limit as it was.
// Windows sets no such limit on handles: nothing to raise there.
void RaiseOpenFileLimit();

// Whether a started program shows the console it writes to.
enum class ProgramWindow {
  Hidden,   // no console: its output goes nowhere
  Console,  // a console window of its own, for the user to read what it prints
};

// Starts program in workingFolder with parameterText, the whole text that follows the
// program's name on a Windows command line (arguments separated by blanks, double quotes
// grouping), and returns as soon as the program runs; nothing waits for it to end.
//
// Windows: the shell starts the program with the text unchanged (ShellExecuteEx, default
// verb); a console program gets a console of its own, a windowless one (javaw.exe) none, so
// window changes nothing there.
// POSIX: the text is split by the rules of the Microsoft C runtime (platform/CommandLine.h),
// the rules a Windows program applies to it itself, and the program is started with that
// argument list directly, never through a shell, in a session of its own. Hidden sends its
// output nowhere; Console runs it in a terminal window ($TERMINAL, else x-terminal-emulator,
// else xterm, found on PATH) as `<terminal> -e <program> <arguments...>`, or, with no terminal,
// with the launcher's own output.
//
// Throws StartError when the program or the working folder is missing, the program cannot be
// run, or the system refuses.
void StartProgram(const std::string& program, const std::string& parameterText,
                  const std::string& workingFolder, ProgramWindow window);

// A path that no form of it lets a started program read: the program would be handed names
// that lead nowhere. Folder() is the path up to the end of the first name at fault (a folder,
// unless only the last name is), for the player to know which one it is.
class UnreadablePath : public platform::LauncherError {
 public:
  explicit UnreadablePath(const std::string& folder)
      : platform::LauncherError(folder), Folder_(folder) {}
  const std::string& Folder() const { return Folder_; }

 private:
  std::string Folder_;
};

// The form of path that a program started by StartProgram reads back whole from its parameter
// text and its working folder, and can open.
// Windows: programs of the older kind (the Java runtime's launcher among them) read their
// command line and open files in the system's ANSI code page, where every character outside it
// becomes "?". A path that fits that code page is returned as it is; any other in its 8.3 short
// form, which is ASCII (for a path whose last names do not exist yet, the short form of the
// part that does, followed by the rest). Under the UTF-8 ANSI code page (65001), which older
// programs misread beyond ASCII, only an ASCII path fits.
// POSIX: the path as it is; file names are bytes there.
// Throws UnreadablePath where no form fits: on a drive without short names.
std::string PathForStartedProgram(const std::string& path);

// The path of the running program's own file; empty when the system cannot tell. On POSIX
// links are resolved, so that a link of another name does not change it.
std::string ExecutablePath();

// The value of an environment variable; empty when it is not set.
std::string EnvironmentValue(const std::string& name);

}  // namespace platform
