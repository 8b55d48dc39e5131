#include "platform/posix/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/Folders.h"

namespace platform::posix {

namespace {

// Descriptors from here on are the launcher's own; below are input, output and errors.
constexpr int FirstNonStandardFd = 3;

// posix_spawn tells only the error number; a working folder that cannot be entered is the one
// failure that is not the program's. 0 when the folder can be entered.
int WorkingFolderError(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return access(folder.c_str(), X_OK) == 0 ? 0 : errno;
}

// The attributes and file actions of one start, released with the scope.
struct SpawnSetup {
  posix_spawnattr_t Attributes;
  posix_spawn_file_actions_t Actions;
  SpawnSetup() {
    posix_spawnattr_init(&Attributes);
    posix_spawn_file_actions_init(&Actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Waits for the started program on a thread of its own, so that it does not linger as a
// finished process while the launcher runs on; nothing reads its status.
void ReapWhenItEnds(pid_t child) {
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the program runs all the same, and its entry goes with the
    // launcher.
  }
}

}  // namespace

void StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, ProgramOutput output,
                   const EnvironmentChanges& changes) {
  // The child changes folder before it runs the program, so a relative program path is
  // made absolute first: it means what it means for the launcher.
  std::string path = program;
  if (!path.empty() && path.front() != '/') path = JoinPath(CurrentFolder(), path);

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

  SpawnSetup setup;
  // A session of its own, so the program outlives the launcher and its terminal; every signal
  // at its default and none blocked, whatever the launcher ignores or blocks.
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&setup.Attributes, &all);
  posix_spawnattr_setsigmask(&setup.Attributes, &none);
  posix_spawnattr_setflags(&setup.Attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_addopen(&setup.Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output == ProgramOutput::Discard) {
    posix_spawn_file_actions_addopen(&setup.Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.Actions, STDOUT_FILENO, STDERR_FILENO);
  }
  // The launcher's own files and connections are not the program's business.
  posix_spawn_file_actions_addclosefrom_np(&setup.Actions, FirstNonStandardFd);
  posix_spawn_file_actions_addchdir_np(&setup.Actions, workingFolder.c_str());

  pid_t child = 0;
  const int error = posix_spawn(&child, path.c_str(), &setup.Actions, &setup.Attributes,
                                argv.data(), envp.data());
  if (error != 0) {
    if (const int folderError = WorkingFolderError(workingFolder))
      throw StartError(program, workingFolder, StartError::Stage::WorkingFolder, folderError);
    throw StartError(program, workingFolder, StartError::Stage::Program, error);
  }
  ReapWhenItEnds(child);
}

}  // namespace platform::posix
