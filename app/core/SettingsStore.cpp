#include "app/core/SettingsStore.h"

#include <stdexcept>

#include "app/core/AppTexts.h"
#include "platform/DataProtection.h"
#include "platform/LauncherError.h"
#include "platform/SettingsKey.h"

namespace {

constexpr const char* LoginName = "Login";
constexpr const char* JavaName = "Java";
constexpr const char* RMinName = "RMin";
constexpr const char* RMaxName = "RMax";
constexpr const char* VersionName = "Version";
constexpr const char* ServerName = "Server";
constexpr const char* SessionName = "Session";

platform::LauncherError InvalidDataType(const std::string& name) {
  return platform::LauncherError(InvalidDataTypeText(name));
}

platform::LauncherError FailedToSetData(const std::string& name) {
  return platform::LauncherError(FailedToSetDataText(name));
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

SavedSettings::SavedSettings() : Key_(platform::SettingsKey::Open()) {}

SavedSettings::~SavedSettings() = default;

void SavedSettings::Load(SettingsFields& fields) const {
  if (!Key_) return;
  // Each field takes its value as soon as it is read, so a value of the wrong kind leaves the
  // fields before it loaded and the ones after it as they were.
  fields.Login = ReadValue(*Key_, LoginName);
  fields.Java = ReadValue(*Key_, JavaName);
  fields.RMin = ReadValue(*Key_, RMinName);
  fields.RMax = ReadValue(*Key_, RMaxName);
  fields.Version = ReadValue(*Key_, VersionName);
  fields.Server = ReadValue(*Key_, ServerName);
  fields.Session = ReadValue(*Key_, SessionName);
}

std::optional<std::string> SavedSettings::Extra(const std::string& name) const {
  if (!Key_) return std::nullopt;
  std::string text = ReadValue(*Key_, name);
  if (text.empty()) return std::nullopt;
  return text;
}

void SaveSettings(const SettingsFields& fields) {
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
  setText(VersionName, fields.Version);
  setText(ServerName, fields.Server);
  // An empty session goes through the protection like any other text; what the protected form
  // of nothing is, is the system's business (platform/DataProtection.h).
  std::string protectedSession;
  try {
    protectedSession = platform::ProtectData(fields.Session);
  } catch (const std::runtime_error&) {
    throw FailedToSetData(SessionName);
  }
  try {
    key->SetProtected(SessionName, protectedSession);
  } catch (const std::runtime_error&) {
    throw FailedToSetData(SessionName);
  }
  // Where the store keeps everything at once, a failure here means nothing was stored: the
  // first value is the one that could not be set.
  try {
    key->Commit();
  } catch (const std::runtime_error&) {
    throw FailedToSetData(LoginName);
  }
}
