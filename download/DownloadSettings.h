#pragma once

#include <functional>
#include <optional>
#include <string>

#include "download/FileCheck.h"
#include "download/Manifest.h"

// The refusals of one reading of the settings, collected in one place: each reason on a line of
// its own, so that one report names them all.
class SettingRefusals {
 public:
  void Add(const std::string& reason);
  bool Empty() const { return Text_.empty(); }
  const std::string& Text() const { return Text_; }

 private:
  std::string Text_;
};

// The settings of the download, beside the seven of the window.
inline constexpr const char* GameFilesBaseUrlSetting = "GameFilesBaseUrl";
inline constexpr const char* NativesBaseUrlSetting = "NativesBaseUrl";
inline constexpr const char* ClientSha1Setting = "ClientSha1";
inline constexpr const char* VerifyGameFilesSetting = "VerifyGameFiles";

// What each download takes from the settings: the two file servers and what each fetched file
// must be. The window reads it once, when it is made, and hands a copy to each run; left as it
// is made here, every part is the build's.
struct DownloadSettings {
  // The build's bases (the constants of the same names), unless the settings name others.
  std::string GameFilesBaseUrl{::GameFilesBaseUrl};
  std::string NativesBaseUrl{::NativesBaseUrl};
  FileChecks Checks = GameFileChecks;
  // False once the user has turned every check off; Checks stay as they are meanwhile.
  bool VerifyGameFiles = true;

  // What a run checks of entry index: its check, or nothing when checking is off.
  FileCheck CheckOf(int index) const { return VerifyGameFiles ? Checks.at(index) : FileCheck{}; }

  friend bool operator==(const DownloadSettings&, const DownloadSettings&) = default;
};

// Puts each base whose setting is given into settings when it is a valid one (IsValidBaseUrl);
// a value that is not leaves the base as it was and is added to refusals, by name and value.
// One address serves a server laid out as the build's are: where only the game files' base is
// given and the natives' base is a placeholder, the natives come from beside the game files
// (NativesServerFolder in place of a closing GameFilesServerFolder, or below the server's root).
void ApplyBaseUrlSettings(DownloadSettings& settings,
                          const std::optional<std::string>& gameFilesBaseUrl,
                          const std::optional<std::string>& nativesBaseUrl,
                          SettingRefusals& refusals);

// Applies the two check settings where given. "ClientSha1", 40 hex digits of either case,
// becomes the SHA-1 the client archive (1.6.2.jar) must have, in place of its published sum and
// size: some servers serve their own build of the client and publish its sum. "VerifyGameFiles"
// is "1" to check (as without the setting) or "0" to check nothing. A value that is neither
// leaves what was there and is added to refusals, by name and value.
void ApplyCheckSettings(DownloadSettings& settings, const std::optional<std::string>& clientSha1,
                        const std::optional<std::string>& verifyGameFiles,
                        SettingRefusals& refusals);

// True when a base the run would fetch from is a placeholder (IsPlaceholderBaseUrl): neither
// the build nor the settings named that file server, so there is nothing to ask.
bool LacksFileServer(const DownloadSettings& settings);

// A setting's text by its name; nullopt when it is not set. Throws platform::LauncherError, whose
// message is the text to show, for a setting that is there but cannot be read as text.
using SettingReader = std::function<std::optional<std::string>(const char* name)>;

// The download's settings as read reads them, applied over the build's. What cannot be read,
// or does not fit, is added to refusals, and the build's value stays in its place.
DownloadSettings ReadDownloadSettings(const SettingReader& read, SettingRefusals& refusals);
