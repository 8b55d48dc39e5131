#pragma once

#include <string>

namespace platform {

// The per-user folders the launcher keeps things in.
// Windows: all three are the roaming application-data folder (CSIDL_APPDATA); the settings
// themselves live in the registry there.
enum class SpecialFolder {
  AppData,  // the user's application-data folder (the home folder on Linux)
  Config,   // where settings live (XDG_CONFIG_HOME, else ~/.config)
  Data,     // where the launcher's own data lives (XDG_DATA_HOME, else ~/.local/share)
};

// The path of that folder for the current user, without a trailing separator; empty when it
// cannot be determined. The folder is neither created nor checked.
std::string GetSpecialFolder(SpecialFolder folder);

}  // namespace platform
