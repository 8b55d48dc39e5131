// The game file manifest: where each entry comes from, where it lands, what the log calls it,
// and the base URLs a settings file may put in place of the build's.

#include "download/Manifest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "download/Sha1.h"
#include "tests/TestSupport.h"

namespace {

using testsupport::Native;

const std::string GameBase = "http://files.test.invalid/Minecraft.Download/";
const std::string NativesBase = "http://natives.test.invalid:8080/Snapshots/natives/";

// The two bases are process-wide; each test that changes them puts the build's back.
class BaseUrls : public ::testing::Test {
 protected:
  void SetUp() override {
    BuiltGameFiles = GameFilesBaseUrl;
    BuiltNatives = NativesBaseUrl;
  }
  void TearDown() override {
    GameFilesBaseUrl = BuiltGameFiles;
    NativesBaseUrl = BuiltNatives;
  }
  std::string BuiltGameFiles, BuiltNatives;
};

}  // namespace

TEST(Manifest, DerivesUrlTargetAndLogNameOfAnEntry) {
  struct Row {
    int Index;
    std::string Url, Target, LogName;
  };
  const Row rows[] = {
      {0, GameBase + "libraries\\argo\\argo\\2.25_fixed\\argo-2.25_fixed.jar",
       "/Minecraft.Download/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar",
       "argo-2.25_fixed.jar"},
      {10,
       GameBase +
           "libraries\\net\\java\\jinput\\jinput-platform\\2.0.5\\jinput-platform-2.0.5-natives-"
           "windows.jar",
       "/Minecraft.Download/libraries/net/java/jinput/jinput-platform/2.0.5/"
       "jinput-platform-2.0.5-natives-windows.jar",
       "jinput-platform-2.0.5-natives-windows.jar"},
      {18, GameBase + "versions\\1.6.2\\1.6.2.jar", "/Minecraft.Download/versions/1.6.2/1.6.2.jar",
       "1.6.2.jar"},
      {19, NativesBase + "jinput-dx8.dll", "/Snapshots/natives/jinput-dx8.dll", "jinput-dx8.dll"},
      {27, NativesBase + "jinput-wintab.dll", "/Snapshots/natives/jinput-wintab.dll",
       "jinput-wintab.dll"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GameFileUrl(row.Index, GameBase, NativesBase), row.Url);
    EXPECT_EQ(GameFileRequestTarget(row.Index, GameBase, NativesBase), row.Target);
    EXPECT_EQ(GameFileLogName(row.Index), row.LogName);
  }
}

TEST(Manifest, HoldsTheTwoGroupsInDownloadOrder) {
  ASSERT_EQ(GameFiles.size(), 28u);
  for (int i = 0; i < GameFilesCount; ++i) {
    const std::string_view text = GameFiles[i];
    // Nothing in a stored text needs encoding on the wire.
    for (char c : text)
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
                  c == '\\')
          << text;
    const bool bareName = text.find('\\') == std::string_view::npos;
    EXPECT_EQ(bareName, i >= NativesFirstIndex) << text;
    if (i < NativesFirstIndex - 1) {
      EXPECT_TRUE(text.starts_with("libraries\\")) << text;
      EXPECT_TRUE(text.ends_with(".jar")) << text;
    }
    if (i >= NativesFirstIndex) {
      EXPECT_TRUE(text.ends_with(".dll")) << text;
    }
  }
}

TEST(Manifest, PublishedSumsFollowTheFirstGroupFileByFile) {
  for (int i = 0; i < NativesFirstIndex; ++i) {
    const PublishedSum& sum = PublishedSums[i];
    EXPECT_EQ(sum.LogName, GameFileLogName(i)) << i;
    // Lowercase, as the comparison with a computed sum's text expects.
    const auto parsed = ParseSha1Hex(sum.Sha1);
    ASSERT_TRUE(parsed.has_value()) << sum.Sha1;
    EXPECT_EQ(Sha1Hex(*parsed), sum.Sha1);
    EXPECT_GT(sum.Size, 0u) << sum.LogName;
  }
  EXPECT_EQ(GameFileLogName(ClientIndex), "1.6.2.jar");
}

TEST(Manifest, EachNativeLibraryComesFromThePlatformArchiveOfItsLibrary) {
  for (int i = NativesFirstIndex; i < GameFilesCount; ++i) {
    const std::string_view native = GameFileLogName(i);
    const int archive = NativesArchiveIndex(i);
    ASSERT_TRUE(archive >= 0 && archive < NativesFirstIndex) << native;
    // Fetched, and so checked, before any native library.
    const std::string_view archiveName = GameFileLogName(archive);
    EXPECT_TRUE(archiveName.starts_with(native.starts_with("jinput") ? "jinput-platform-"
                                                                     : "lwjgl-platform-"))
        << native << " in " << archiveName;
    EXPECT_TRUE(archiveName.ends_with("-natives-windows.jar")) << archiveName;
  }
}

TEST(Manifest, PlacesLibrariesAndClientBelowTheGameFolderAndNativesByVersion) {
  struct Row {
    int Index;
    std::string GameDir, Version;
    std::string Below;  // what follows the game folder, written with "/"
  };
  const std::string home = "/home/player/.minecraft";
  const Row rows[] = {
      {0, home, "1.6.2", "/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar"},
      {16, home, "1.6.2",
       "/libraries/org/lwjgl/lwjgl/lwjgl-platform/2.9.0/"
       "lwjgl-platform-2.9.0-natives-windows.jar"},
      // The client archive always goes to 1.6.2, whatever version is selected...
      {18, home, "1.5.2", "/versions/1.6.2/1.6.2.jar"},
      // ...while the natives follow the selected version.
      {19, home, "1.6.2", "/versions/1.6.2/1.6.2-natives/jinput-dx8.dll"},
      {27, home, "1.5.2", "/versions/1.5.2/1.5.2-natives/jinput-wintab.dll"},
      // Without a game folder everything lands below the root.
      {18, "", "1.6.2", "/versions/1.6.2/1.6.2.jar"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(GameFileLocalPath(row.Index, row.GameDir, row.Version),
              row.GameDir + Native(row.Below));
  EXPECT_EQ(NativesFolder(home, "1.5.2"), home + Native("/versions/1.5.2/1.5.2-natives"));
}

TEST(Manifest, ListsTheFoldersOfAnEntryOutermostFirstWithoutTheGameFolder) {
  const std::string dir = "/g";
  EXPECT_EQ(GameFileFolders(0, dir),
            (std::vector<std::string>{dir + Native("/libraries"), dir + Native("/libraries/argo"),
                                      dir + Native("/libraries/argo/argo"),
                                      dir + Native("/libraries/argo/argo/2.25_fixed")}));
  EXPECT_EQ(GameFileFolders(18, dir),
            (std::vector<std::string>{dir + Native("/versions"), dir + Native("/versions/1.6.2")}));
  EXPECT_TRUE(GameFileFolders(19, dir).empty());
  EXPECT_TRUE(GameFileFolders(27, dir).empty());
}

TEST(Manifest, AcceptsOnlyPlainHttpBaseUrlsEndingInASlash) {
  const char* valid[] = {
      "http://files.kestorin.invalid/Minecraft.Download/",
      "http://127.0.0.1:8080/mirror/",
      "http://host/",
      "http://my-mirror.example.org:65535/a/b/c/",
  };
  const char* invalid[] = {
      "",
      "files.kestorin.invalid/Minecraft.Download/",
      "https://host/path/",
      "HTTP://host/path/",
      "http://host/path",      // no closing "/"
      "http://host",           // no path at all
      "http:///path/",         // no host
      "http://user:pw@host/",  // credentials
      "http://host:0/",        // no such port
      "http://host:65536/",
      "http://host:80a/",
      "http://host/path/?q=/",   // query
      "http://host/pa th/",      // blank
      "http://host/p\r\nX: y/",  // would split the request
      "http://[::1]/p/",         // IPv6 is never used
  };
  for (const char* url : valid) EXPECT_TRUE(IsValidBaseUrl(url)) << url;
  for (const char* url : invalid) EXPECT_FALSE(IsValidBaseUrl(url)) << url;
}

TEST_F(BaseUrls, SettingsReplaceTheBuildsValuesWhenValid) {
  ApplyBaseUrlSettings("http://127.0.0.1:8080/files/", std::nullopt);
  EXPECT_EQ(GameFilesBaseUrl, "http://127.0.0.1:8080/files/");
  EXPECT_EQ(NativesBaseUrl, BuiltNatives);

  ApplyBaseUrlSettings(std::nullopt, "http://127.0.0.1:8081/natives/");
  EXPECT_EQ(GameFilesBaseUrl, "http://127.0.0.1:8080/files/");
  EXPECT_EQ(NativesBaseUrl, "http://127.0.0.1:8081/natives/");
}

TEST_F(BaseUrls, AnInvalidSettingIsReportedByNameAndValueAndTheBuildsValueStays) {
  try {
    ApplyBaseUrlSettings("ftp://mirror/files/", "http://127.0.0.1:8081/natives/");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("'GameFilesBaseUrl'"), std::string::npos) << message;
    EXPECT_NE(message.find("'ftp://mirror/files/'"), std::string::npos) << message;
    EXPECT_EQ(message.find("NativesBaseUrl"), std::string::npos) << message;
  }
  EXPECT_EQ(GameFilesBaseUrl, BuiltGameFiles);
  // The valid one of the pair still applies.
  EXPECT_EQ(NativesBaseUrl, "http://127.0.0.1:8081/natives/");

  try {
    ApplyBaseUrlSettings("nope", "http://host/no-slash");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("'nope'"), std::string::npos) << message;
    EXPECT_NE(message.find("'http://host/no-slash'"), std::string::npos) << message;
  }
  EXPECT_EQ(GameFilesBaseUrl, BuiltGameFiles);
}

TEST_F(BaseUrls, TheBuildsValuesAreValidAndNameNoRealHost) {
  for (const std::string& url : {BuiltGameFiles, BuiltNatives}) {
    EXPECT_TRUE(IsValidBaseUrl(url)) << url;
    EXPECT_NE(url.find(".invalid/"), std::string::npos) << url;
  }
}
