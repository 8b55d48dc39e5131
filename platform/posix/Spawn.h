#pragma once

// Starting programs with an argument list, for the POSIX sources of the platform layer (and
// their tests): the Java start, the terminal of a debug start, the folder opener. A relative
// path given to any of them is made absolute against the current folder (CurrentFolder).
// Finding the program to start is platform/posix/ProgramSearch.h.

#include <string>
#include <utility>
#include <vector>

#include "platform/Process.h"

namespace platform::posix {

// Where a started program's output goes.
enum class ProgramOutput {
  Discard,  // to nowhere (the null device); its input comes from there too
  Inherit,  // to the launcher's own output
};

// Variables to set in a started program's environment, each replacing the launcher's value;
// the rest of the launcher's environment goes with it unchanged.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// Starts program with the argument list arguments (the program's own name is not part of it)
// in workingFolder, and returns as soon as the program runs; nothing waits for it to end.
// The program is started directly, never through a shell, so no character of an argument
// has a meaning of its own. It runs in a session of its own, so it outlives the launcher and
// its terminal, and the launcher reaps it when it ends, so no finished process lingers.
// A relative program path is taken relative to the launcher's current folder. The program's
// environment is the launcher's with changes made.
// Throws StartError when the working folder cannot be entered or the program cannot be run
// (missing, not executable, not a program the system can load).
void StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingFolder, ProgramOutput output,
                   const EnvironmentChanges& changes = {});

}  // namespace platform::posix
