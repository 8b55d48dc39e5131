#include "app/core/SettingsStore.h"

#include <stdexcept>

#include "platform/DataProtection.h"
#include "platform/SettingsKey.h"

namespace {

constexpr const char* LoginName = "Login";
constexpr const char* JavaName = "Java";
constexpr const char* RMinName = "RMin";
constexpr const char* RMaxName = "RMax";
constexpr const char* VersionName = "Version";
constexpr const char* ServerName = "Server";
constexpr const char* SessionName = "Session";

std::runtime_error InvalidDataType(const std::string& name) {
  return std::runtime_error("Invalid data type for '" + name + "'");
}

std::runtime_error FailedToSetData(const std::string& name) {
  return std::runtime_error("Failed to set data for '" + name + "'");
}

// Text as the store gives it: up to the first NUL, the way a C string ends.
std::string UpToNul(const std::string& data) { return data.substr(0, data.find('\0')); }

// One value as a field's text. Only "Session" may hold protected data; a value of size 0 is
// empty text whatever its kind.
std::string ReadValue(const platform::SettingsKey& key, const std::string& name) {
  const platform::SettingsValue value = key.Query(name);
  if (value.Kind == platform::SettingsValueKind::Missing || value.Data.empty()) return {};
  switch (value.Kind) {
    case platform::SettingsValueKind::Text:
      return UpToNul(value.Data);
    case platform::SettingsValueKind::Protected:
      if (name != SessionName) break;
      // Data protected for another user, under a key that is gone, or changed since: the field
      // stays empty and the next save stores the field afresh.
      return platform::UnprotectData(value.Data).value_or(std::string());
    default:
      break;
  }
  throw InvalidDataType(name);
}

}  // namespace

std::string LoadSettings(SettingsFields& fields) {
  const std::unique_ptr<platform::SettingsKey> key = platform::SettingsKey::Open();
  if (!key) return {};
  // Each field takes its value as soon as it is read, so a value of the wrong kind leaves the
  // fields before it loaded and the ones after it as they were.
  fields.Login = ReadValue(*key, LoginName);
  fields.Java = ReadValue(*key, JavaName);
  fields.RMin = ReadValue(*key, RMinName);
  fields.RMax = ReadValue(*key, RMaxName);
  std::string version = ReadValue(*key, VersionName);
  fields.Server = ReadValue(*key, ServerName);
  fields.Session = ReadValue(*key, SessionName);
  return version;
}

void SaveSettings(const SettingsFields& fields, const std::string& version) {
  std::unique_ptr<platform::SettingsKey> key;
  try {
    key = platform::SettingsKey::Create();
  } catch (const std::runtime_error&) {
    throw FailedToSetData(LoginName);
  }
  const auto setText = [&key](const char* name, const std::string& text) {
    try {
      key->SetText(name, text);
    } catch (const std::runtime_error&) {
      throw FailedToSetData(name);
    }
  };
  setText(LoginName, fields.Login);
  setText(JavaName, fields.Java);
  setText(RMinName, fields.RMin);
  setText(RMaxName, fields.RMax);
  setText(VersionName, version);
  setText(ServerName, fields.Server);
  // An empty session has nothing to protect; it is stored as protected data of size 0, which
  // also spares the user a key until there is something to keep secret.
  std::string protectedSession;
  if (!fields.Session.empty()) {
    try {
      protectedSession = platform::ProtectData(fields.Session);
    } catch (const std::runtime_error&) {
      throw FailedToSetData(SessionName);
    }
  }
  try {
    key->SetProtected(SessionName, protectedSession);
  } catch (const std::runtime_error&) {
    throw FailedToSetData(SessionName);
  }
  // A store that keeps everything for one write (a file) stores nothing when that fails: the
  // first value is then the one that could not be set.
  try {
    key->Commit();
  } catch (const std::runtime_error&) {
    throw FailedToSetData(LoginName);
  }
}

std::optional<std::string> LoadExtraSetting(const std::string& name) {
  std::unique_ptr<platform::SettingsKey> key;
  try {
    key = platform::SettingsKey::Open();
  } catch (const std::runtime_error&) {
    // A store that cannot be understood was reported when the window loaded it; here it just
    // means that nothing is set.
    return std::nullopt;
  }
  if (!key) return std::nullopt;
  const platform::SettingsValue value = key->Query(name);
  if (value.Kind != platform::SettingsValueKind::Text) return std::nullopt;
  std::string text = UpToNul(value.Data);
  if (text.empty()) return std::nullopt;
  return text;
}
