/*
 * Gives tests environment variables to read and change, and child programs that live no longer
 * than their objects. The constructor starts the program, Kill ends and reaps it, and the
 * destructor calls Kill, so a test may also call Kill early.
 */
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

#include "platform/Process.h"
#include "tests/TestSupport.h"

extern char** environ;

namespace testsupport {

std::optional<std::string> ReadEnvironment(const std::string& name) {
  const char* value = getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

void ChangeEnvironment(const std::string& name, const char* value) {
  if (value)
    setenv(name.c_str(), value, 1);
  else
    unsetenv(name.c_str());
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : Process_(-1) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of all, so all must stay alive and unchanged until posix_spawn
  // returns.
  for (std::string& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + program);
  Process_ = pid;
}

ChildProcess::~ChildProcess() { Kill(); }

void ChildProcess::Kill() {
  if (Process_ < 0) return;
  kill(static_cast<pid_t>(Process_), SIGKILL);
  int status = 0;
  // A signal can interrupt the wait; without the retry the killed child could stay behind as a
  // zombie.
  while (waitpid(static_cast<pid_t>(Process_), &status, 0) < 0 && errno == EINTR) {
  }
  Process_ = -1;
}

std::string ProgramBesideTests(const std::string& name) {
  return TextOf(PathOf(platform::ExecutablePath()).parent_path() / name);
}

}  // namespace testsupport
