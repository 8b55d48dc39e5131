#include "platform/Process.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/posix/Spawn.h"
#include "platform/posix/SystemError.h"

namespace platform {

StartError::StartError(std::string program, std::string workingFolder, Stage stage, int errorCode)
    : std::runtime_error((stage == Stage::WorkingFolder ? workingFolder : program) + ": " +
                         posix::SystemReason(errorCode)),
      Program_(std::move(program)),
      WorkingFolder_(std::move(workingFolder)),
      Stage_(stage),
      ErrorCode_(errorCode) {}

std::string StartError::Reason() const { return posix::SystemReason(ErrorCode_); }

namespace {

// The terminals a console start looks for, after the one the user names in $TERMINAL.
constexpr const char* TerminalVariable = "TERMINAL";
constexpr const char* FallbackTerminals[] = {"x-terminal-emulator", "xterm"};
// What every one of them takes before the program it should run.
constexpr const char* TerminalRunOption = "-e";

std::string FindTerminal() {
  const std::string named = EnvironmentValue(TerminalVariable);
  if (!named.empty()) {
    std::string found = posix::FindProgram(named);
    if (!found.empty()) return found;
  }
  for (const char* terminal : FallbackTerminals) {
    std::string found = posix::FindProgram(terminal);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

void StartProgram(const std::string& program, const std::string& parameterText,
                  const std::string& workingFolder, ProgramWindow window) {
  // The text is in the Windows form; a Windows program splits it by these same rules, so the
  // program gets the same arguments here.
  const std::vector<std::string> arguments = SplitCommandLine(parameterText);
  if (window == ProgramWindow::Hidden) {
    posix::StartDetached(program, arguments, workingFolder, posix::ProgramOutput::Discard);
    return;
  }
  const std::string terminal = FindTerminal();
  if (terminal.empty()) {
    posix::StartDetached(program, arguments, workingFolder, posix::ProgramOutput::Inherit);
    return;
  }
  // The terminal runs the program for us, so a program that cannot run would only flash a
  // window that closes at once: check it here, where the caller can be told.
  std::vector<std::string> terminalArguments{TerminalRunOption, posix::ResolveProgram(program)};
  terminalArguments.insert(terminalArguments.end(), arguments.begin(), arguments.end());
  posix::StartDetached(terminal, terminalArguments, workingFolder, posix::ProgramOutput::Discard);
}

std::string ExecutablePath() {
  std::string buffer(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(length));
  return buffer;
}

std::string EnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : std::string();
}

}  // namespace platform
