#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What kind of data a value of the settings key holds, as far as the launcher tells kinds apart
// (Windows: REG_SZ / REG_EXPAND_SZ, REG_BINARY, any other type).
enum class SettingsValueKind {
  Missing,    // there is no value of that name
  Text,       // text, stored byte for byte; a NUL inside ends what the reader should take
  Protected,  // bytes protected for the user (platform/DataProtection.h)
  Other,      // anything else: not text, not protected bytes
};

struct SettingsValue {
  SettingsValueKind Kind = SettingsValueKind::Missing;
  // The stored bytes: the text, or the protected bytes. Empty for a value of size 0, whatever
  // its kind; never empty for a value of kind Other that has a size.
  std::string Data;
};

// The launcher's own key of the per-user settings store: named values, read one at a time.
// Windows: the registry key HKEY_CURRENT_USER\SOFTWARE\Kestorin Launcher; each change is made
// at once, in the order the launcher makes them, in the form the user's tools read. POSIX: one
// JSON file,
// $XDG_CONFIG_HOME/kestorin-launcher/settings.json; changes are collected and made permanent
// together by Commit.
class SettingsKey {
 public:
  virtual ~SettingsKey() = default;

  // Opens the key to read it; nullptr when there is none, or it cannot be read (that counts as
  // nothing saved). Never creates it. Throws platform::LauncherError, naming the store, when it
  // exists but is not something the launcher can understand.
  static std::unique_ptr<SettingsKey> Open();

  // Opens the key to change it, creating the registry key (Windows) or nothing until Commit
  // (POSIX). A store file that cannot be understood is started afresh, and Commit keeps the
  // old one aside rather than losing it. Throws platform::LauncherError when the store cannot be
  // opened or has no place at all.
  static std::unique_ptr<SettingsKey> Create();

  // Where the store lives, for messages.
  virtual std::string Location() const = 0;

  virtual SettingsValue Query(const std::string& name) const = 0;

  // Sets a value, replacing one of the same name in place (Windows: REG_SZ with its
  // terminating NUL, REG_BINARY). Throw platform::LauncherError when the store cannot hold that
  // value or the system refuses it.
  virtual void SetText(const std::string& name, std::string_view text) = 0;
  virtual void SetProtected(const std::string& name, std::string_view protectedBytes) = 0;

  // POSIX: stores every value at once: afterwards the store holds either all the changes or,
  // on failure, exactly what it held before. Values never set are kept as they were. Throws
  // platform::LauncherError with the system's reason. Windows: nothing is left to do.
  virtual void Commit() = 0;
};

// How the player gives the text value name a value by hand, in the window's language: where
// the store lives and how the value is written there, with example as its text.
std::string SetByHandText(const std::string& name, const std::string& example);

}  // namespace platform
