#include "platform/JavaRuntimes.h"

#include <windows.h>

#include <array>

#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/win32/WideText.h"

namespace platform {

namespace {

// Where the installers of the common Java builds record a runtime's home, below the software
// key: the key whose subkeys (at any depth down to MostDepth) may hold the value.
struct InstallRecord {
  const wchar_t* Key;
  const wchar_t* HomeValue;
};
constexpr std::array<InstallRecord, 6> InstallRecords{{
    // Oracle's, which most builds also write: JRE and JDK by their old names (up to 8) and
    // their new ones (9 and later), each version a subkey.
    {L"JavaSoft", L"JavaHome"},
    // Eclipse Temurin and its forerunners: <JDK|JRE>\<version>\hotspot\MSI.
    {L"Eclipse Adoptium", L"Path"},
    {L"Eclipse Foundation", L"Path"},
    {L"AdoptOpenJDK", L"Path"},
    // Microsoft's build: JDK\<version>\hotspot\MSI.
    {L"Microsoft\\JDK", L"Path"},
    // Azul Zulu: Zulu\zulu-<version>.
    {L"Azul Systems\\Zulu", L"InstallationPath"},
}};
constexpr int MostDepth = 4;
// Enough for every runtime a computer holds; a registry that holds more is not walked further.
constexpr int MostKeys = 512;
// The key's name and the values that matter here are far shorter than this.
constexpr DWORD LongestName = 256;

class HomeWalk {
 public:
  std::vector<std::string> Homes;

  void Walk(HKEY parent, const std::wstring& path, REGSAM view, const wchar_t* valueName,
            int depth) {
    if (KeysSeen_++ >= MostKeys) return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
    ReadHome(key, valueName);
    if (depth < MostDepth) {
      for (DWORD index = 0;; ++index) {
        wchar_t name[LongestName] = {};
        DWORD length = LongestName;
        const LSTATUS status =
            RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) break;
        Walk(key, std::wstring(name, length), view, valueName, depth + 1);
      }
    }
    RegCloseKey(key);
  }

 private:
  void ReadHome(HKEY key, const wchar_t* valueName) {
    wchar_t home[MAX_PATH * 4] = {};
    DWORD size = sizeof home;
    // RRF_RT_REG_SZ also takes REG_EXPAND_SZ, expanded.
    if (RegGetValueW(key, nullptr, valueName, RRF_RT_REG_SZ, nullptr, home, &size) ==
            ERROR_SUCCESS &&
        home[0] != L'\0')
      Homes.push_back(win32::Narrow(home));
  }

  int KeysSeen_ = 0;
};

}  // namespace

const char* const JavaProgramsFolder = "bin";

bool IsAbsolutePath(std::string_view path) {
  // "C:\..." or "\\server\share\...": "C:java" and "\java" depend on the current drive and
  // folder.
  const bool drive = path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2]);
  const bool share = path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
  return drive || share;
}

std::vector<std::string> InstalledJavaHomes(const std::string& installations) {
  HomeWalk walk;
  const std::wstring software = win32::Widen(installations);
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY})
    for (const InstallRecord& record : InstallRecords)
      walk.Walk(HKEY_LOCAL_MACHINE, software + L"\\" + record.Key, view, record.HomeValue, 0);
  return walk.Homes;
}

JavaPlaces SystemJavaPlaces() {
  return {EnvironmentValue("JAVA_HOME"), EnvironmentValue("PATH"), {"SOFTWARE"}};
}

}  // namespace platform
