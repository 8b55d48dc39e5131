#include "platform/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/Folders.h"
#include "platform/Process.h"

namespace platform {

namespace {

// Used when the system does not say how large a user database entry may get.
constexpr long FallbackPasswdBufferSize = 16384;

std::string HomeFromUserDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = FallbackPasswdBufferSize;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return {};
  return found->pw_dir;
}

// The home folder: HOME when set, else the user database's entry; "" when neither knows.
std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  if (home.empty()) home = HomeFromUserDatabase();
  // "/home/u/" and "/home/u" name the same folder.
  return WithoutFinalSeparators(home);
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the given place under the home folder.
std::string XdgFolder(const char* variable, const char* underHome) {
  const std::string value = WithoutFinalSeparators(EnvironmentValue(variable));
  if (!value.empty() && value.front() == PathSeparator) return value;
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return JoinPath(home, underHome);
}

}  // namespace

std::string GetSpecialFolder(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::AppData:
      return HomeFolder();
    case SpecialFolder::Config:
      return XdgFolder("XDG_CONFIG_HOME", ".config");
    case SpecialFolder::Data:
      return XdgFolder("XDG_DATA_HOME", ".local/share");
  }
  return {};
}

}  // namespace platform
