#include "platform/Process.h"

#include <utility>

#include "platform/LauncherError.h"
#include "platform/SystemError.h"

// The parts of starting programs that are the same on every system.

namespace platform {

StartError::StartError(std::string program, std::string workingFolder, Stage stage, int errorCode)
    : platform::LauncherError((stage == Stage::WorkingFolder ? workingFolder : program) + ": " +
                              SystemErrorText(errorCode)),
      Program_(std::move(program)),
      WorkingFolder_(std::move(workingFolder)),
      Stage_(stage),
      ErrorCode_(errorCode) {}

std::string StartError::Reason() const { return SystemErrorText(ErrorCode_); }

}  // namespace platform
