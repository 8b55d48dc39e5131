#include "platform/posix/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "platform/Folders.h"

namespace platform::posix {

namespace {

// What a child that could not go on tells the launcher through the status pipe.
struct ChildFailure {
  int Stage;
  int ErrorCode;
};

// The exit status of a child that failed before running the program; nobody reads it except
// as "not started".
constexpr int NotStartedStatus = 127;

// Descriptors from here on are the launcher's own; below are input, output and errors.
constexpr unsigned FirstNonStandardFd = 3;

// Runs in a forked child: only calls that are safe between fork and exec.
[[noreturn]] void ReportAndExit(int statusFd, StartError::Stage stage, int errorCode) {
  const ChildFailure failure{static_cast<int>(stage), errorCode};
  const char* bytes = reinterpret_cast<const char*>(&failure);
  std::size_t written = 0;
  while (written < sizeof failure) {
    const ssize_t n = write(statusFd, bytes + written, sizeof failure - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  _exit(NotStartedStatus);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A launcher started with its input, output or errors closed gets new descriptors in their
// places; the child puts its own there, so its helpers must lie above them. Keeps close-on-exec.
int AboveStandardFds(int fd) {
  if (fd < 0 || fd >= static_cast<int>(FirstNonStandardFd)) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, FirstNonStandardFd);
  const int error = errno;
  close(fd);
  errno = error;
  return moved;
}

// Closes a descriptor when the scope ends, whatever way it ends.
struct FdCloser {
  int Fd = -1;
  ~FdCloser() {
    if (Fd >= 0) close(Fd);
  }
};

// Blocks every signal for the scope: a handler of the launcher must not run in a child
// between fork and exec.
struct SignalBlock {
  sigset_t Previous{};
  SignalBlock() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &Previous);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &Previous, nullptr); }
};

}  // namespace

void StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, ProgramOutput output,
                   const EnvironmentChanges& changes) {
  // The child changes folder before it runs the program, so a relative program path is
  // made absolute first: it means what it means for the launcher.
  std::string path = program;
  if (!path.empty() && path.front() != '/') path = CurrentFolder() + "/" + path;

  // Everything the children use is prepared here: after fork only system calls are safe.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  std::vector<std::string> changed;
  for (const auto& [name, value] : changes) changed.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view entry(*variable);
    const bool replaced = std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
      return entry.size() > change.first.size() && entry.starts_with(change.first) &&
             entry[change.first.size()] == '=';
    });
    if (!replaced) envp.push_back(*variable);
  }
  for (std::string& variable : changed) envp.push_back(variable.data());
  envp.push_back(nullptr);

  FdCloser nullDevice{AboveStandardFds(open("/dev/null", O_RDWR | O_CLOEXEC))};
  if (nullDevice.Fd < 0)
    throw StartError(program, workingFolder, StartError::Stage::Program, errno);

  // The status pipe closes itself when the program runs (close-on-exec), so the launcher
  // reads either nothing (started) or the reason a child could not go on.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    throw StartError(program, workingFolder, StartError::Stage::Program, errno);
  FdCloser statusRead{AboveStandardFds(pipeFds[0])};
  FdCloser statusWrite{AboveStandardFds(pipeFds[1])};
  if (statusRead.Fd < 0 || statusWrite.Fd < 0)
    throw StartError(program, workingFolder, StartError::Stage::Program, errno);

  pid_t intermediate;
  int forkError = 0;
  {
    SignalBlock block;
    intermediate = fork();
    forkError = errno;
    if (intermediate == 0) {
      // The intermediate child leads a new session and leaves at once; the program, its
      // child, is then adopted by the system, which reaps it when it ends. Not being a
      // session leader, the program cannot take a terminal of the launcher's by accident.
      setsid();
      const pid_t programPid = fork();
      if (programPid < 0) ReportAndExit(statusWrite.Fd, StartError::Stage::Program, errno);
      if (programPid > 0) _exit(0);

      dup2(nullDevice.Fd, STDIN_FILENO);
      if (output == ProgramOutput::Discard) {
        dup2(nullDevice.Fd, STDOUT_FILENO);
        dup2(nullDevice.Fd, STDERR_FILENO);
      }
      // The launcher's own files and connections are not the program's business: none stays
      // open in it. Marked close-on-exec rather than closed, so the status pipe still reports
      // a failed exec; where the system cannot do this, the program simply inherits them.
#ifdef CLOSE_RANGE_CLOEXEC
      close_range(FirstNonStandardFd, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
      if (chdir(workingFolder.c_str()) != 0)
        ReportAndExit(statusWrite.Fd, StartError::Stage::WorkingFolder, errno);
      // Signals the launcher ignores stay ignored across exec; the program gets the defaults.
      struct sigaction byDefault {};
      byDefault.sa_handler = SIG_DFL;
      for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        sigaction(signalNumber, &byDefault, nullptr);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(path.c_str(), argv.data(), envp.data());
      ReportAndExit(statusWrite.Fd, StartError::Stage::Program, errno);
    }
  }
  if (intermediate < 0)
    throw StartError(program, workingFolder, StartError::Stage::Program, forkError);

  close(statusWrite.Fd);
  statusWrite.Fd = -1;
  ChildFailure failure{};
  std::size_t received = 0;
  char* bytes = reinterpret_cast<char*>(&failure);
  while (received < sizeof failure) {
    const ssize_t n = read(statusRead.Fd, bytes + received, sizeof failure - received);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received += static_cast<std::size_t>(n);
  }
  int status = 0;
  while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
  }
  if (received == sizeof failure)
    throw StartError(program, workingFolder, static_cast<StartError::Stage>(failure.Stage),
                     failure.ErrorCode);
}

std::string ResolveProgram(const std::string& program) {
  struct stat st {};
  if (stat(program.c_str(), &st) != 0)
    throw StartError(program, {}, StartError::Stage::Program, errno);
  // A folder or a device is refused the way the system refuses to run it.
  if (!S_ISREG(st.st_mode)) throw StartError(program, {}, StartError::Stage::Program, EACCES);
  if (access(program.c_str(), X_OK) != 0)
    throw StartError(program, {}, StartError::Stage::Program, errno);
  return program.front() == '/' ? program : CurrentFolder() + "/" + program;
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* pathValue = std::getenv("PATH");
  const std::string folders = pathValue ? pathValue : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry of PATH stands for the current folder.
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace platform::posix
