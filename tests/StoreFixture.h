#pragma once

// Puts values into the settings store directly, as a user's edits or an 8-bit release of the
// launcher would leave them, including values of kinds the launcher refuses. Linux: the JSON file
// below XDG_CONFIG_HOME; Windows: the registry key.

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/SpecialFolders.h"
#endif

namespace storefixture {

struct RawValue {
  std::string Name;
  enum Kind { Text, Number } Type = Text;
  std::string Value;  // the text; for a number its decimal digits
};

#ifdef _WIN32

inline std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  return wide;
}

inline constexpr const wchar_t* StoreKey = L"SOFTWARE\\Kestorin Launcher";

// Where the store is, as a player would look it up: the registry key's full name.
inline std::string StoreLocation() { return "HKEY_CURRENT_USER\\SOFTWARE\\Kestorin Launcher"; }

// Removes the store, so that nothing is saved.
inline void ClearStore() { RegDeleteTreeW(HKEY_CURRENT_USER, StoreKey); }

// Replaces the store with values.
inline void WriteStore(const std::vector<RawValue>& values) {
  ClearStore();
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, StoreKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  for (const RawValue& value : values) {
    const std::wstring name = Wide(value.Name);
    if (value.Type == RawValue::Number) {
      const DWORD number = static_cast<DWORD>(std::stoul(value.Value));
      RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                     sizeof number);
    } else {
      const std::wstring text = Wide(value.Value);
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
  }
  RegCloseKey(key);
}

#else

inline std::filesystem::path StoreFile() {
  return std::filesystem::path(platform::GetSpecialFolder(platform::SpecialFolder::Config)) /
         "kestorin-launcher" / "settings.json";
}

// Where the store is, as a player would look it up: the file's path.
inline std::string StoreLocation() { return StoreFile().string(); }

inline void ClearStore() { std::filesystem::remove(StoreFile()); }

inline void WriteStore(const std::vector<RawValue>& values) {
  nlohmann::ordered_json store = nlohmann::ordered_json::object();
  for (const RawValue& value : values) {
    if (value.Type == RawValue::Number)
      store[value.Name] = std::stoll(value.Value);
    else
      store[value.Name] = value.Value;
  }
  std::filesystem::create_directories(StoreFile().parent_path());
  std::ofstream(StoreFile(), std::ios::binary) << store.dump();
}

#endif

}  // namespace storefixture
