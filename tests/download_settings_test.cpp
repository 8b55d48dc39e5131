// The download's settings: the file servers and the checks a settings file may put in place of
// the build's, read once into one value, and every refusal named in one report.

#include "download/DownloadSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/LauncherError.h"
#include "platform/Sha1.h"
#include "tests/TestGameFiles.h"

namespace {

using Setting = std::optional<std::string>;

// Whether every part of needles is in text.
void ExpectNamed(const std::string& text, const std::vector<std::string>& needles,
                 const std::string& what) {
  // Each missing part fails on its own without stopping the test, so one run lists them all
  // together with the whole text. The order of the parts is not checked.
  for (const std::string& needle : needles)
    EXPECT_NE(text.find(needle), std::string::npos) << what << ": " << text;
}

// The check a ClientSha1 setting should leave for the client: the sum alone, with the other fields
// as a new FileCheck has them. A size left over from the published check would make the comparison
// fail.
FileCheck SumOnly(const std::string& hex) {
  FileCheck check;
  check.Sha1Sum = platform::ParseSha1Hex(hex);
  return check;
}

}  // namespace

TEST(DownloadSettings, LeftAsMadeTheyAreTheBuilds) {
  const DownloadSettings settings;
  EXPECT_EQ(settings.GameFilesBaseUrl, GameFilesBaseUrl);
  EXPECT_EQ(settings.NativesBaseUrl, NativesBaseUrl);
  // Compared both as a run gets the checks and, below, entry by entry through CheckOf, so the two
  // ways of reading them must agree.
  EXPECT_EQ(testfiles::ChecksForRun(settings), PublishedFileChecks());
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(settings.CheckOf(i), GameFileChecks[i]) << i;
}

TEST(DownloadSettings, BaseUrlSettingsReplaceTheBuildsValuesWhenValid) {
  DownloadSettings settings;
  // A natives address that is no placeholder keeps the call below, which gives only the game
  // files' address, from deriving one for the natives. The result then does not depend on what the
  // build names.
  settings.NativesBaseUrl = "http://natives.example/Snapshots/natives/";
  SettingRefusals refused;
  ApplyBaseUrlSettings(settings, "http://127.0.0.1:8080/files/", std::nullopt, refused);
  EXPECT_EQ(settings.GameFilesBaseUrl, "http://127.0.0.1:8080/files/");
  EXPECT_EQ(settings.NativesBaseUrl, "http://natives.example/Snapshots/natives/");

  // Applied on top of the first call: a setting that is absent keeps the value already there, here
  // the address from the call above, and does not go back to the build's.
  ApplyBaseUrlSettings(settings, std::nullopt, "http://127.0.0.1:8081/natives/", refused);
  EXPECT_EQ(settings.GameFilesBaseUrl, "http://127.0.0.1:8080/files/");
  EXPECT_EQ(settings.NativesBaseUrl, "http://127.0.0.1:8081/natives/");
  EXPECT_TRUE(refused.Empty()) << refused.Text();
  // Which servers and folders a run then asks, and that a job made without settings still asks
  // the build's: tests/download_test.cpp.
}

// The natives' address is derived only if the natives have no setting of their own, the build's
// value is a placeholder and the game files' address was accepted. Each row after the first two
// breaks one of these conditions, or gives no setting at all.
TEST(DownloadSettings, OneAddressAlsoServesTheNativesWhereTheBuildNamesNoNativesServer) {
  const std::string placeholder = "http://natives.kestorin.invalid/Snapshots/natives/";
  const std::string real = "http://natives.example/Snapshots/natives/";
  struct Row {
    std::string Name, BuildsNatives;
    Setting GameFiles, Natives;
    std::string NativesThen;
  };
  // The last folder of the game files' address gives way to Snapshots/natives/. So
  // /mc/Minecraft.Download/ becomes /mc/Snapshots/natives/, and /files/, with no folder above it,
  // becomes /Snapshots/natives/ at the root. Host and port stay.
  const Row rows[] = {
      {"beside the game files", placeholder, "http://h:8080/mc/Minecraft.Download/", std::nullopt,
       "http://h:8080/mc/Snapshots/natives/"},
      {"below the server's root", placeholder, "http://h/files/", std::nullopt,
       "http://h/Snapshots/natives/"},
      {"the natives' own setting", placeholder, "http://h/files/", "http://n/x/", "http://n/x/"},
      {"the build's natives server", real, "http://h/files/", std::nullopt, real},
      {"a game files' base refused", placeholder, "ftp://h/files/", std::nullopt, placeholder},
      {"no setting", placeholder, std::nullopt, std::nullopt, placeholder},
  };
  for (const Row& row : rows) {
    DownloadSettings settings;
    // Set by hand in place of the build's value, so that the rows hold whichever server the build
    // names.
    settings.NativesBaseUrl = row.BuildsNatives;
    SettingRefusals refused;
    ApplyBaseUrlSettings(settings, row.GameFiles, row.Natives, refused);
    EXPECT_EQ(settings.NativesBaseUrl, row.NativesThen) << row.Name;
  }
}

TEST(DownloadSettings, LacksAFileServerWhileABaseTheRunAsksIsAPlaceholder) {
  const std::string files = "http://files.example/Minecraft.Download/";
  const std::string natives = "http://files.example/Snapshots/natives/";
  const std::string placeholder = "http://files.kestorin.invalid/Minecraft.Download/";
  struct Row {
    std::string GameFiles, Natives;
    bool Lacks;
  };
  // A placeholder for the game files counts on every system. One for the natives counts only where
  // NativesFetched is true; elsewhere the second row expects false, since the run does not ask
  // that server.
  const Row rows[] = {
      {placeholder, natives, true},
      // Only where this system fetches its natives from their server.
      {files, placeholder, testfiles::NativesFetched},
      {files, natives, false},
  };
  for (const Row& row : rows) {
    DownloadSettings settings;
    settings.GameFilesBaseUrl = row.GameFiles;
    settings.NativesBaseUrl = row.Natives;
    EXPECT_EQ(LacksFileServer(settings), row.Lacks) << row.GameFiles << " " << row.Natives;
  }
}

TEST(DownloadSettings, AnInvalidBaseUrlIsReportedByNameAndValueAndTheBuildsValueStays) {
  DownloadSettings settings;
  SettingRefusals refused;
  ApplyBaseUrlSettings(settings, "ftp://mirror/files/", "http://127.0.0.1:8081/natives/", refused);
  // The spaces around the name make it stand as a word of its own in the report, and the quotes
  // show exactly where the refused value begins and ends.
  ExpectNamed(refused.Text(), {" GameFilesBaseUrl ", "«ftp://mirror/files/»"}, "ftp");
  EXPECT_EQ(refused.Text().find("NativesBaseUrl"), std::string::npos) << refused.Text();
  EXPECT_EQ(settings.GameFilesBaseUrl, GameFilesBaseUrl);
  // The valid one of the pair still applies.
  EXPECT_EQ(settings.NativesBaseUrl, "http://127.0.0.1:8081/natives/");

  DownloadSettings both;
  SettingRefusals bothRefused;
  // Two ways to be refused: no URL at all, and an http address without the closing slash. The line
  // break looked for below parts the two refusals.
  ApplyBaseUrlSettings(both, "nope", "http://host/no-slash", bothRefused);
  ExpectNamed(bothRefused.Text(), {"«nope»", "\n", "«http://host/no-slash»"}, "both");
  EXPECT_EQ(both, DownloadSettings{});
}

TEST(DownloadSettings, ClientSha1SettingReplacesTheClientsPublishedSumAndSize) {
  const FileChecks published = PublishedFileChecks();
  // Digits of either case, mixed or capital, are accepted and must give the same sum as parsing
  // the value directly.
  for (const std::string value :
       {"0123456789abcdef0123456789ABCDEF01234567", "0123456789ABCDEF0123456789ABCDEF01234567"}) {
    DownloadSettings settings;
    SettingRefusals refused;
    ApplyCheckSettings(settings, value, std::nullopt, refused);
    FileChecks expected = published;
    expected[ClientIndex] = SumOnly(value);
    EXPECT_EQ(testfiles::ChecksForRun(settings), expected) << value;
    EXPECT_TRUE(refused.Empty()) << refused.Text();
  }
  // The setting changes only the checks held in this DownloadSettings. A change to the shared
  // table would leak into later runs and tests.
  EXPECT_EQ(GameFileChecks, published) << "the build's checks stay as they are";
}

TEST(DownloadSettings, VerifyGameFilesZeroTurnsEveryCheckOffAndOneOnAgain) {
  const FileChecks published = PublishedFileChecks();
  DownloadSettings settings;
  SettingRefusals refused;
  ApplyCheckSettings(settings, std::nullopt, "0", refused);
  EXPECT_FALSE(settings.VerifyGameFiles);
  EXPECT_EQ(testfiles::ChecksForRun(settings), FileChecks{});
  // CheckOf follows the switch as ChecksForRun does: with checking off it gives an empty check,
  // though the client's sum is still stored.
  EXPECT_EQ(settings.CheckOf(ClientIndex), FileCheck{});
  // The checks themselves stay as they were, for when checking is on again.
  EXPECT_EQ(settings.Checks, published);
  ApplyCheckSettings(settings, std::nullopt, "1", refused);
  EXPECT_EQ(testfiles::ChecksForRun(settings), published);
  // With neither setting given, checking stays on as the "1" above left it.
  ApplyCheckSettings(settings, std::nullopt, std::nullopt, refused);
  EXPECT_EQ(testfiles::ChecksForRun(settings), published);
  EXPECT_TRUE(refused.Empty()) << refused.Text();
}

TEST(DownloadSettings, AMalformedCheckSettingIsReportedByNameAndValueAndChangesNothingElse) {
  const FileChecks published = PublishedFileChecks();
  const std::string goodSum = std::string(40, 'a');
  struct Row {
    // No value means the setting is absent and is not reported; an empty string is a value that
    // was given, and is refused.
    Setting ClientSha1, Verify;
    std::vector<std::string> Named;  // what the report must name
    FileChecks After;                // ChecksForRun() afterwards
  };
  FileChecks withGoodSum = published;
  withGoodSum[ClientIndex] = SumOnly(goodSum);
  // A sum needs exactly 40 hex digits: 39 and 41 fail, as do a "g" and a leading space, which is
  // not trimmed. Verify takes exactly "0" or "1", so "00" and " 0" fail too. In the last row the
  // refused sum does not hold back the valid "0", so the run has no checks.
  const std::vector<Row> rows = {
      {std::string(39, 'a'),
       std::nullopt,
       {" ClientSha1 ", std::string("«").append(39, 'a').append("»")},
       published},
      {std::string(41, 'a'), std::nullopt, {" ClientSha1 "}, published},
      {std::string("g").append(39, 'a'), std::nullopt, {" ClientSha1 "}, published},
      {" " + goodSum, std::nullopt, {" ClientSha1 ", "« " + goodSum + "»"}, published},
      {"", std::nullopt, {"«» настройки ClientSha1"}, published},
      {std::nullopt, "yes", {" VerifyGameFiles ", "«yes»"}, published},
      {std::nullopt, "00", {" VerifyGameFiles ", "«00»"}, published},
      {std::nullopt, " 0", {" VerifyGameFiles ", "« 0»"}, published},
      {std::nullopt, "false", {" VerifyGameFiles ", "«false»"}, published},
      {"nope", "off", {" ClientSha1 ", "«nope»", "\n", " VerifyGameFiles ", "«off»"}, published},
      // The valid one of a pair still applies.
      {goodSum, "off", {" VerifyGameFiles "}, withGoodSum},
      {"nope", "0", {" ClientSha1 "}, FileChecks{}},
  };
  for (const Row& row : rows) {
    const std::string what =
        row.ClientSha1.value_or("(none)") + " / " + row.Verify.value_or("(none)");
    DownloadSettings settings;
    SettingRefusals refused;
    ApplyCheckSettings(settings, row.ClientSha1, row.Verify, refused);
    EXPECT_FALSE(refused.Empty()) << what;
    ExpectNamed(refused.Text(), row.Named, what);
    // The other direction: a sum that is absent or well formed must not be named, as in the row
    // where only "off" is wrong.
    if (!row.ClientSha1 || platform::ParseSha1Hex(*row.ClientSha1)) {
      EXPECT_EQ(refused.Text().find("ClientSha1"), std::string::npos) << refused.Text();
    }
    EXPECT_EQ(testfiles::ChecksForRun(settings), row.After) << what;
  }
}

TEST(DownloadSettings, ReadingTakesEachSettingOnceAndNamesEveryRefusalInOneReport) {
  // A store as the window reads it: text, nothing, or a value that is no text at all.
  const std::map<std::string, Setting> texts = {
      {"GameFilesBaseUrl", "http://127.0.0.1:8080/f/"},
      {"NativesBaseUrl", "natives"},
      {"VerifyGameFiles", "0"},
  };
  std::vector<std::string> asked;
  const SettingReader read = [&](const char* name) -> Setting {
    // Noted before the throw below, so that the setting whose reading fails is counted as well.
    asked.push_back(name);
    if (std::string(name) == "ClientSha1")
      throw platform::LauncherError("Invalid data type for 'ClientSha1'");
    const auto found = texts.find(name);
    return found == texts.end() ? std::nullopt : found->second;
  };
  SettingRefusals refused;
  const DownloadSettings settings = ReadDownloadSettings(read, refused);

  // Comparing the whole list fixes the order and shows that no setting is read twice. It also
  // shows that the failed read of ClientSha1 does not keep VerifyGameFiles from being read.
  EXPECT_EQ(asked, (std::vector<std::string>{"GameFilesBaseUrl", "NativesBaseUrl", "ClientSha1",
                                             "VerifyGameFiles"}));
  EXPECT_EQ(settings.GameFilesBaseUrl, "http://127.0.0.1:8080/f/");
  // A refused natives setting still counts as given: the build's value stays, even a placeholder,
  // and none is derived from the game files' address accepted above.
  EXPECT_EQ(settings.NativesBaseUrl, NativesBaseUrl);
  EXPECT_FALSE(settings.VerifyGameFiles);
  // Checks is compared directly, because with VerifyGameFiles off ChecksForRun would be empty and
  // could not show that the published sums survived the failed read.
  EXPECT_EQ(settings.Checks, PublishedFileChecks());
  // One line each, the servers' first.
  const std::string& text = refused.Text();
  const std::size_t natives = text.find(" NativesBaseUrl ");
  const std::size_t client = text.find("Invalid data type for 'ClientSha1'");
  ASSERT_NE(natives, std::string::npos) << text;
  // Both must be found before their places are compared: npos is the largest value, so a missing
  // client line would pass the order check below.
  ASSERT_NE(client, std::string::npos) << text;
  EXPECT_LT(natives, client) << text;
  // Two refusals with one line break: it stands between them, and none follows the last.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;

  // A reader that finds nothing gives the same value as a DownloadSettings made without reading,
  // and absent settings are no refusals.
  SettingRefusals none;
  EXPECT_EQ(ReadDownloadSettings([](const char*) { return Setting(); }, none), DownloadSettings{});
  EXPECT_TRUE(none.Empty());
}
