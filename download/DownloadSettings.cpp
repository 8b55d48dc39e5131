/*
 * Works out which servers a download uses and what it checks, starting from the build's values.
 * ReadDownloadSettings fetches each setting through the caller's reader and passes the values to
 * ApplyBaseUrlSettings and ApplyCheckSettings, which change one DownloadSettings in place. A bad
 * value never stops the reading: it becomes a line in the shared SettingRefusals, and the field
 * keeps what it had.
 */
#include "download/DownloadSettings.h"

#include <algorithm>
#include <stdexcept>

#include "download/DownloadTexts.h"
#include "download/HttpUrl.h"
#include "platform/LauncherError.h"
#include "platform/Sha1.h"

void SettingRefusals::Add(const std::string& reason) {
  // The break goes before every reason but the first, so the text has no blank line at its end.
  if (!Text_.empty()) Text_ += "\n";
  Text_ += reason;
}

namespace {

// Where the natives lie on the server of gameFilesBaseUrl, a valid base.
std::string NativesBesideGameFiles(std::string_view gameFilesBaseUrl) {
  // The slash in front makes the folder match only as a whole path segment, not as the tail of a
  // longer name.
  const std::string folder = "/" + std::string(GameFilesServerFolder);
  if (gameFilesBaseUrl.ends_with(folder)) {
    // The slash before the folder stays, so the natives folder can be appended directly.
    gameFilesBaseUrl.remove_suffix(GameFilesServerFolder.size());
    return std::string(gameFilesBaseUrl) + std::string(NativesServerFolder);
  }
  HttpUrlParts parts;
  SplitHttpUrl(gameFilesBaseUrl, parts);
  // Cutting Target's length off the end leaves the scheme and server. This relies on Target being
  // exactly the tail of the URL.
  const std::string_view root =
      gameFilesBaseUrl.substr(0, gameFilesBaseUrl.size() - parts.Target.size());
  return std::string(root) + "/" + std::string(NativesServerFolder);
}

bool FetchesNatives() {
  return std::any_of(GameFiles.begin(), GameFiles.end(), [](const GameFile& file) {
    return file.Source == GameFileSource::NativesServer;
  });
}

}  // namespace

void ApplyBaseUrlSettings(DownloadSettings& settings,
                          const std::optional<std::string>& gameFilesBaseUrl,
                          const std::optional<std::string>& nativesBaseUrl,
                          SettingRefusals& refusals) {
  // Returns true only for a value that was given and accepted. The refusal is worded with baseUrl
  // still unchanged, so it names the base that stays in use.
  const auto apply = [&refusals](const std::optional<std::string>& value, const char* setting,
                                 std::string& baseUrl) {
    if (!value) return false;
    if (IsValidBaseUrl(*value)) {
      baseUrl = *value;
      return true;
    }
    refusals.Add(BaseUrlRefusedText(setting, *value, baseUrl));
    return false;
  };
  const bool gameFilesGiven =
      apply(gameFilesBaseUrl, GameFilesBaseUrlSetting, settings.GameFilesBaseUrl);
  apply(nativesBaseUrl, NativesBaseUrlSetting, settings.NativesBaseUrl);
  // Must follow both calls, as it reads the bases they leave. It asks whether a natives base was
  // given, not whether it was accepted: a refused one still keeps the natives' base from being
  // derived.
  if (gameFilesGiven && !nativesBaseUrl && IsPlaceholderBaseUrl(settings.NativesBaseUrl))
    settings.NativesBaseUrl = NativesBesideGameFiles(settings.GameFilesBaseUrl);
}

bool LacksFileServer(const DownloadSettings& settings) {
  // The natives' base counts only if the list has a file from that server.
  return IsPlaceholderBaseUrl(settings.GameFilesBaseUrl) ||
         (FetchesNatives() && IsPlaceholderBaseUrl(settings.NativesBaseUrl));
}

void ApplyCheckSettings(DownloadSettings& settings, const std::optional<std::string>& clientSha1,
                        const std::optional<std::string>& verifyGameFiles,
                        SettingRefusals& refusals) {
  if (clientSha1) {
    if (const auto sum = platform::ParseSha1Hex(*clientSha1)) {
      // The operator publishes the sum of their build only; its size is whatever it is.
      FileCheck client;
      // A new FileCheck replaces the whole entry, so the published size does not linger beside the
      // operator's sum.
      client.Sha1Sum = sum;
      settings.Checks[ClientIndex] = client;
    } else {
      refusals.Add(ClientSha1RefusedText(ClientSha1Setting, *clientSha1));
    }
  }
  if (verifyGameFiles) {
    // Only these exact texts count; "true" or " 1" is refused, and the message reports the mode
    // still in force.
    if (*verifyGameFiles == "0" || *verifyGameFiles == "1")
      settings.VerifyGameFiles = *verifyGameFiles == "1";
    else
      refusals.Add(
          VerifyRefusedText(VerifyGameFilesSetting, *verifyGameFiles, settings.VerifyGameFiles));
  }
}

DownloadSettings ReadDownloadSettings(const SettingReader& read, SettingRefusals& refusals) {
  // A setting that cannot be read is reported here and then treated like one that is not set, so
  // the other settings are still read.
  const auto value = [&](const char* name) -> std::optional<std::string> {
    try {
      return read(name);
    } catch (const std::exception& error) {
      refusals.Add(platform::FailureText(error));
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
