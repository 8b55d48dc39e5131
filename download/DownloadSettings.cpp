#include "download/DownloadSettings.h"

#include <stdexcept>

#include "download/DownloadTexts.h"
#include "platform/Sha1.h"

void SettingRefusals::Add(const std::string& reason) {
  if (!Text_.empty()) Text_ += "\n";
  Text_ += reason;
}

void ApplyBaseUrlSettings(DownloadSettings& settings,
                          const std::optional<std::string>& gameFilesBaseUrl,
                          const std::optional<std::string>& nativesBaseUrl,
                          SettingRefusals& refusals) {
  const auto apply = [&refusals](const std::optional<std::string>& value, const char* setting,
                                 std::string& baseUrl) {
    if (!value) return;
    if (IsValidBaseUrl(*value))
      baseUrl = *value;
    else
      refusals.Add(BaseUrlRefusedText(setting, *value, baseUrl));
  };
  apply(gameFilesBaseUrl, GameFilesBaseUrlSetting, settings.GameFilesBaseUrl);
  apply(nativesBaseUrl, NativesBaseUrlSetting, settings.NativesBaseUrl);
}

void ApplyCheckSettings(DownloadSettings& settings, const std::optional<std::string>& clientSha1,
                        const std::optional<std::string>& verifyGameFiles,
                        SettingRefusals& refusals) {
  if (clientSha1) {
    if (const auto sum = platform::ParseSha1Hex(*clientSha1)) {
      // The operator publishes the sum of their build only; its size is whatever it is.
      FileCheck client;
      client.Sha1Sum = sum;
      settings.Checks[ClientIndex] = client;
    } else {
      refusals.Add(ClientSha1RefusedText(ClientSha1Setting, *clientSha1));
    }
  }
  if (verifyGameFiles) {
    if (*verifyGameFiles == "0" || *verifyGameFiles == "1")
      settings.VerifyGameFiles = *verifyGameFiles == "1";
    else
      refusals.Add(
          VerifyRefusedText(VerifyGameFilesSetting, *verifyGameFiles, settings.VerifyGameFiles));
  }
}

DownloadSettings ReadDownloadSettings(const SettingReader& read, SettingRefusals& refusals) {
  const auto value = [&](const char* name) -> std::optional<std::string> {
    try {
      return read(name);
    } catch (const std::runtime_error& error) {
      refusals.Add(error.what());
      return std::nullopt;
    }
  };
  DownloadSettings settings;
  // Each pair is read before it is applied, so a value that cannot be read is named before the
  // values that do not fit.
  const std::optional<std::string> gameFiles = value(GameFilesBaseUrlSetting);
  const std::optional<std::string> natives = value(NativesBaseUrlSetting);
  ApplyBaseUrlSettings(settings, gameFiles, natives, refusals);
  const std::optional<std::string> clientSha1 = value(ClientSha1Setting);
  const std::optional<std::string> verify = value(VerifyGameFilesSetting);
  ApplyCheckSettings(settings, clientSha1, verify, refusals);
  return settings;
}
