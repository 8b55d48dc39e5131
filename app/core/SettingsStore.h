#pragma once

#include <optional>
#include <string>

// The form defaults of the seven saved fields.
inline constexpr const char* DefaultLogin = "Player";
#ifdef _WIN32
inline constexpr const char* DefaultJavaFolder = "C:\\Program Files\\Java\\jre7\\bin";
#else
inline constexpr const char* DefaultJavaFolder = "/usr/bin";
#endif
inline constexpr const char* DefaultMemory = "1024";

// The window's saved fields. "Version" is not here: it is read back as the saved version
// and written from the version field's text.
struct SettingsFields {
  std::string Login = DefaultLogin;      // Edit1
  std::string Java = DefaultJavaFolder;  // Edit2
  std::string RMin = DefaultMemory;      // Edit3
  std::string RMax = DefaultMemory;      // Edit4
  std::string Server;                    // Edit5
  std::string Session;                   // Edit7
};

// Loads the saved values into fields, in the store's order ("Login", "Java", "RMin", "RMax",
// "Version", "Server", "Session"), each replacing its field as it is read, and returns the
// saved version (empty when none). No saved settings leaves fields as they are.
// Throws std::runtime_error, whose message is the text to show, at a value that is not text
// ("Invalid data type for 'RMin'"): the fields before it are loaded, it and those after it
// keep what they had; the caller still sets up the game folder and the version list. A store
// file that cannot be understood throws a message naming the file, with fields untouched; it
// is kept aside (settings.json.bak) by the next save. A "Session" that cannot be unprotected
// (another user's, a lost key, changed data) loads as empty text.
std::string LoadSettings(SettingsFields& fields);

// Saves the seven values, in the store's order. A settings file takes them all at once, so on
// failure it keeps what it had; the registry takes them one by one, so the values before a
// refused one are saved. Throws std::runtime_error "Failed to set data for '<name>'": 'Login'
// when the store cannot be opened or written, 'Session' when the session cannot be protected,
// the value's own name when the store cannot hold it. Values of the store that are not among
// the seven are kept.
void SaveSettings(const SettingsFields& fields, const std::string& version);

// A text value of the store that is not one of the seven (for example "GameFilesBaseUrl"),
// read as it is; nullopt when absent, empty or not text.
std::optional<std::string> LoadExtraSetting(const std::string& name);
