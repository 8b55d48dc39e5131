#include "platform/Process.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/posix/ProgramSearch.h"
#include "platform/posix/Spawn.h"

namespace platform {

namespace {

// The terminals a console start looks for, after the one the user names in $TERMINAL.
constexpr const char* TerminalVariable = "TERMINAL";
constexpr const char* FallbackTerminals[] = {"x-terminal-emulator", "xterm"};
// What every one of them takes before the program it should run.
constexpr const char* TerminalRunOption = "-e";

// A program reads file names in the encoding of its locale: the Java runtime, started in the C
// locale, cannot open a path with a single letter outside ASCII. C.UTF-8 is built into the C
// library (glibc 2.35 and later), so it exists wherever the launcher runs.
constexpr const char* LocaleVariable = "LC_ALL";
constexpr const char* Utf8Locale = "C.UTF-8";

// Whether the locale the environment names (LC_ALL, LC_CTYPE, LANG, as the C library reads
// them) encodes text as UTF-8. A locale the system does not have counts as C, as it does for
// every program started in it.
bool EnvironmentLocaleIsUtf8() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  const bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
  freelocale(locale);
  return utf8;
}

// What the started program's environment changes: nothing under a UTF-8 locale, else the
// locale.
posix::EnvironmentChanges ProgramEnvironment() {
  if (EnvironmentLocaleIsUtf8()) return {};
  return {{LocaleVariable, Utf8Locale}};
}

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
  const posix::EnvironmentChanges environment = ProgramEnvironment();
  if (window == ProgramWindow::Hidden) {
    posix::StartDetached(program, arguments, workingFolder, posix::ProgramOutput::Discard,
                         environment);
    return;
  }
  const std::string terminal = FindTerminal();
  if (terminal.empty()) {
    posix::StartDetached(program, arguments, workingFolder, posix::ProgramOutput::Inherit,
                         environment);
    return;
  }
  // The terminal runs the program for us, so a program that cannot run would only flash a
  // window that closes at once: check it here, where the caller can be told.
  std::vector<std::string> terminalArguments{TerminalRunOption, posix::ResolveProgram(program)};
  terminalArguments.insert(terminalArguments.end(), arguments.begin(), arguments.end());
  posix::StartDetached(terminal, terminalArguments, workingFolder, posix::ProgramOutput::Discard,
                       environment);
}

std::string PathForStartedProgram(const std::string& path) { return path; }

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

void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace platform
