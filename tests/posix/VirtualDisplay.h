#pragma once

// An X server of a test's own: Debian's Xvfb on a display number it picks itself, for programs
// that the test starts and that need a real display (the game's window). Mesa draws on it with
// its software renderer. Stopped when destroyed.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport::posix {

class VirtualDisplay {
 public:
  static constexpr const char* Program = "/usr/bin/Xvfb";

  VirtualDisplay() {
    if (::access(Program, X_OK) != 0)
      throw std::runtime_error(std::string(Program) +
                               " is missing: install xvfb (scripts/install-deps.sh test)");
    // Xvfb takes the first free display number and writes it to this pipe once it accepts
    // clients: no guessed number can clash with a display of someone else's.
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {Program,     "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1024x768x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its complaints about missing fonts and keyboard rules would bury the test's own output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&Pid_, Program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      Pid_ = -1;
      throw std::runtime_error("Xvfb did not start");
    }
    std::string number;
    char c = 0;
    ssize_t n = 0;
    while ((n = ::read(fds[0], &c, 1)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) {
        if (c == '\n') break;
        number += c;
      }
    ::close(fds[0]);
    if (number.empty()) {
      Stop();
      throw std::runtime_error("Xvfb ended without naming its display");
    }
    Name_ = ":" + number;
  }

  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The value of DISPLAY for a program that should draw on it.
  const std::string& Name() const { return Name_; }

 private:
  void Stop() {
    if (Pid_ <= 0) return;
    ::kill(Pid_, SIGTERM);
    while (::waitpid(Pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    Pid_ = -1;
  }

  pid_t Pid_ = -1;
  std::string Name_;
};

}  // namespace testsupport::posix
