#include "platform/SpecialFolders.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shlobj.h>

#include "platform/win32/WideText.h"

namespace platform {

std::string GetSpecialFolder(SpecialFolder folder) {
  switch (folder) {
    // Windows keeps a program's settings and data in the same roaming folder as the game
    // (the settings themselves live in the registry).
    case SpecialFolder::AppData:
    case SpecialFolder::Config:
    case SpecialFolder::Data: {
      wchar_t path[MAX_PATH + 1] = {};
      if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
      return win32::Narrow(path);
    }
  }
  return {};
}

}  // namespace platform
