#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {
class SettingsKey;
}

// The form defaults of the seven saved fields.
inline constexpr const char* DefaultLogin = "Player";
#ifdef _WIN32
inline constexpr const char* DefaultJavaFolder = "C:\\Program Files\\Java\\jre7\\bin";
#else
inline constexpr const char* DefaultJavaFolder = "/usr/bin";
#endif
inline constexpr const char* DefaultMemory = "1024";

// The seven saved values. Version is the text of the version field when saving; when loading
// it is the saved version, which selects an item of the version list rather than filling a
// field.
struct SettingsFields {
  std::string Login = DefaultLogin;      // Edit1
  std::string Java = DefaultJavaFolder;  // Edit2
  std::string RMin = DefaultMemory;      // Edit3
  std::string RMax = DefaultMemory;      // Edit4
  std::string Version;                   // ComboBox1
  std::string Server;                    // Edit5
  std::string Session;                   // Edit7
};

// The store as read once, at window creation.
class SavedSettings {
 public:
  // Reads the store; none saved yet reads as an empty store. Throws platform::LauncherError naming
  // the store when it exists but cannot be understood (the next save keeps it aside as
  // settings.json.bak).
  SavedSettings();
  ~SavedSettings();
  SavedSettings(const SavedSettings&) = delete;
  SavedSettings& operator=(const SavedSettings&) = delete;

  // Loads the saved values into fields in the store's order ("Login", "Java", "RMin", "RMax",
  // "Version", "Server", "Session"), each replacing its value as it is read; a missing value
  // empties its field. An empty store leaves fields as they are. Throws platform::LauncherError,
  // whose message is the text to show, at a value that is not text ("Invalid data type for
  // 'RMin'"): the values before it are loaded, it and those after it keep what they had. A
  // "Session" that cannot be unprotected (another user's, a lost key, changed data) loads as
  // empty text.
  void Load(SettingsFields& fields) const;

  // A value of the store that is not one of the seven (for example "GameFilesBaseUrl"), as it
  // is; nullopt when absent or empty. Throws platform::LauncherError "Invalid data type for
  // '<name>'" when it is not text.
  std::optional<std::string> Extra(const std::string& name) const;

 private:
  std::unique_ptr<platform::SettingsKey> Key_;
};

// Saves the seven values. Throws platform::LauncherError "Failed to set data for '<name>'": 'Login'
// when the store cannot be opened or written, 'Session' when the session cannot be protected,
// the value's own name when the store cannot hold its text. Values of the store that are not
// among the seven are kept. Where the store can keep them all at once (a file), a failure
// changes nothing.
void SaveSettings(const SettingsFields& fields);
