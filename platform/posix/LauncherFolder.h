#pragma once

// The launcher's own folder below the user's configuration or data folder, for the POSIX
// sources of the platform layer: the settings file and the session key live there, and both
// are the user's alone.

#include <sys/types.h>

#include <string>

#include "platform/Folders.h"
#include "platform/SpecialFolders.h"

namespace platform::posix {

inline constexpr const char* LauncherFolderName = "kestorin-launcher";
inline constexpr mode_t PrivateFolderMode = 0700;
inline constexpr mode_t PrivateFileMode = 0600;

// The launcher's folder below folder; empty when that one is not known.
inline std::string LauncherFolder(SpecialFolder folder) {
  const std::string base = GetSpecialFolder(folder);
  return base.empty() ? std::string() : JoinPath(base, LauncherFolderName);
}

}  // namespace platform::posix
