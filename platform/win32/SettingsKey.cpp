#include "platform/SettingsKey.h"
#include "platform/LauncherError.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"

// The store is the registry key HKEY_CURRENT_USER\SOFTWARE\Kestorin Launcher, with fixed value
// names, kinds and access: settings in it load as they are (texts in the ANSI code page too,
// the session protected in a REG_BINARY value), and tools that read the key find what they
// expect.

namespace platform {

namespace {

constexpr const wchar_t* KeyPath = L"SOFTWARE\\Kestorin Launcher";
constexpr const char* KeyName = "HKEY_CURRENT_USER\\SOFTWARE\\Kestorin Launcher";
// KEY_ALL_ACCESS with the 64-bit view (0xF013F), for reading and writing alike: a key that does
// not grant it counts as no saved settings.
constexpr REGSAM KeyAccess = KEY_ALL_ACCESS | KEY_WOW64_64KEY;

std::string Reason(LSTATUS status) { return SystemErrorText(static_cast<int>(status)); }

class RegistrySettingsKey final : public SettingsKey {
 public:
  explicit RegistrySettingsKey(HKEY key) : Key_(key) {}
  ~RegistrySettingsKey() override { RegCloseKey(Key_); }
  RegistrySettingsKey(const RegistrySettingsKey&) = delete;
  RegistrySettingsKey& operator=(const RegistrySettingsKey&) = delete;

  std::string Location() const override { return KeyName; }

  SettingsValue Query(const std::string& name) const override {
    const std::wstring valueName = win32::Widen(name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(Key_, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return {};
    if (size == 0) return {SettingsValueKind::Text, {}};
    // Another program may change the value between the two questions: ask again until the
    // buffer holds all of it.
    std::vector<BYTE> data(size);
    LSTATUS status;
    while ((status = RegQueryValueExW(Key_, valueName.c_str(), nullptr, &type, data.data(),
                                      &size)) == ERROR_MORE_DATA)
      data.resize(size);
    if (status != ERROR_SUCCESS) return {};
    data.resize(size);
    if (size == 0) return {SettingsValueKind::Text, {}};

    switch (type) {
      case REG_SZ:
      case REG_EXPAND_SZ: {
        // Read as stored: references to environment variables stay unexpanded, and the text
        // ends at its first NUL, with or without a terminating one.
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
        text.resize(std::wstring_view(text.c_str()).size());
        return {SettingsValueKind::Text, win32::Narrow(text)};
      }
      case REG_BINARY:
        return {SettingsValueKind::Protected, std::string(data.begin(), data.end())};
      default:
        return {SettingsValueKind::Other, std::string(data.begin(), data.end())};
    }
  }

  void SetText(const std::string& name, std::string_view text) override {
    const std::wstring wide = win32::Widen(text);
    // Stored with its terminating NUL, as every reader of REG_SZ expects.
    const DWORD size = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetValueExW(Key_, win32::Widen(name).c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(wide.c_str()), size);
    if (status != ERROR_SUCCESS)
      throw platform::LauncherError(ValueNotSetText(name, KeyName, Reason(status)));
  }

  void SetProtected(const std::string& name, std::string_view protectedBytes) override {
    const LSTATUS status = RegSetValueExW(Key_, win32::Widen(name).c_str(), 0, REG_BINARY,
                                          reinterpret_cast<const BYTE*>(protectedBytes.data()),
                                          static_cast<DWORD>(protectedBytes.size()));
    if (status != ERROR_SUCCESS)
      throw platform::LauncherError(ValueNotSetText(name, KeyName, Reason(status)));
  }

  // Each value went to the registry as it was set, in the order the launcher sets them;
  // there is no file to replace.
  void Commit() override {}

 private:
  HKEY Key_;
};

}  // namespace

std::unique_ptr<SettingsKey> SettingsKey::Open() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KeyAccess, &key) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<RegistrySettingsKey>(key);
}

std::unique_ptr<SettingsKey> SettingsKey::Create() {
  HKEY key = nullptr;
  const LSTATUS status =
      RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KeyAccess,
                      nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS)
    throw platform::LauncherError(KeyNotOpenedText(KeyName, Reason(status)));
  return std::make_unique<RegistrySettingsKey>(key);
}

std::string SetByHandText(const std::string& name, const std::string& example) {
  return SetInRegistryText(KeyName, name, example);
}

}  // namespace platform
