// The game file manifest: where each entry comes from, where it lands, what the log calls it,
// and the base URLs the build and a settings file may give.

#include "download/Manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "download/HttpUrl.h"
#include "tests/TestGameFiles.h"
#include "tests/TestSupport.h"

namespace {

using testfiles::NativesFetched;
using testsupport::Native;

// Ends with "/" because a stored text is appended to it directly. Names under .invalid are
// reserved and never resolve, so a request made by mistake reaches no server.
const std::string GameBase = "http://files.test.invalid/Minecraft.Download/";
// The explicit port and the second path level show what a request target keeps:
// "/Snapshots/natives/" stays, the host and ":8080" go.
const std::string NativesBase = "http://natives.test.invalid:8080/Snapshots/natives/";

}  // namespace

TEST(Manifest, DerivesUrlTargetAndLogNameOfAnEntry) {
  struct Row {
    int Index;
    // Url keeps the backslashes of the stored text, while Target, the path asked for on the wire,
    // has "/" in their place. LogName is what follows the last backslash.
    std::string Url, Target, LogName;
  };
  // Only the names of the natives archives contain the system, so the expected rows are completed
  // with it here.
  const std::string system = NativesFetched ? "windows" : "linux";
  std::vector<Row> rows = {
      {0, GameBase + "libraries\\argo\\argo\\2.25_fixed\\argo-2.25_fixed.jar",
       "/Minecraft.Download/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar",
       "argo-2.25_fixed.jar"},
      {10,
       GameBase +
           "libraries\\net\\java\\jinput\\jinput-platform\\2.0.5\\jinput-platform-2.0.5-natives-" +
           system + ".jar",
       "/Minecraft.Download/libraries/net/java/jinput/jinput-platform/2.0.5/"
       "jinput-platform-2.0.5-natives-" +
           system + ".jar",
       "jinput-platform-2.0.5-natives-" + system + ".jar"},
      {18, GameBase + "versions\\1.6.2\\1.6.2.jar", "/Minecraft.Download/versions/1.6.2/1.6.2.jar",
       "1.6.2.jar"},
  };
  // Natives that are fetched come from the second server, so their URLs start with NativesBase.
  // Entries 19 and 27 are the first and last of them.
  if (NativesFetched) {
    rows.push_back({19, NativesBase + "jinput-dx8.dll", "/Snapshots/natives/jinput-dx8.dll",
                    "jinput-dx8.dll"});
    rows.push_back({27, NativesBase + "jinput-wintab.dll", "/Snapshots/natives/jinput-wintab.dll",
                    "jinput-wintab.dll"});
  } else {
    // On this side the natives are unpacked from archives and have no URL, so asking for one is a
    // programming error and throws.
    EXPECT_THROW(GameFileUrl(19, GameBase, NativesBase), std::logic_error) << "nothing to fetch";
    // An unpacked entry still has a log name, although it has no URL.
    EXPECT_EQ(GameFileLogName(24), "liblwjgl64.so");
  }
  for (const Row& row : rows) {
    EXPECT_EQ(GameFileUrl(row.Index, GameBase, NativesBase), row.Url);
    EXPECT_EQ(testfiles::GameFileRequestTarget(row.Index, GameBase, NativesBase), row.Target);
    EXPECT_EQ(GameFileLogName(row.Index), row.LogName);
  }
}

TEST(Manifest, EachSystemsListHoldsTheTwoGroupsInDownloadOrder) {
  struct List {
    std::span<const GameFile> Files;
    std::size_t Count;
    std::string System, NativeEnd;
    GameFileSource NativesSource;
  };
  // Both lists are checked on either system. The counts are the 19 entries up to and including the
  // client, plus 9 natives for Windows (28) or 6 for Linux (25).
  const List lists[] = {
      {WindowsGameFiles, 28, "windows", ".dll", GameFileSource::NativesServer},
      {LinuxGameFiles, 25, "linux", ".so", GameFileSource::NativesArchive},
  };
  for (const List& list : lists) {
    // Stops the test on a wrong size, because the checks below use fixed positions in the list.
    ASSERT_EQ(list.Files.size(), list.Count) << list.System;
    for (std::size_t i = 0; i < list.Files.size(); ++i) {
      const GameFile& file = list.Files[i];
      const std::string_view text = file.Stored;
      // Nothing in a stored text needs encoding on the wire.
      for (char c : text)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                    c == '_' || c == '\\')
            << text;
      // The position alone decides what an entry is, and the source and the form of the stored
      // text must agree with it. An entry inserted in the wrong group fails here.
      const bool native = i >= static_cast<std::size_t>(NativesFirstIndex);
      // A native is stored as a bare file name, the other entries as a path, so having no
      // backslash must coincide with being a native.
      EXPECT_EQ(text.find('\\') == std::string_view::npos, native) << text;
      EXPECT_EQ(file.Source, native ? list.NativesSource : GameFileSource::GameFileServer) << text;
      // The client is left out because it is stored below "versions" and not below "libraries".
      if (i < static_cast<std::size_t>(ClientIndex)) {
        EXPECT_TRUE(text.starts_with("libraries\\")) << text;
        EXPECT_TRUE(text.ends_with(".jar")) << text;
      }
      // Archive is an index into the same list, and is read here for natives only.
      if (native) {
        EXPECT_TRUE(text.ends_with(list.NativeEnd)) << text;
        // Its archive is the platform archive of its own library, fetched before it.
        const std::string_view archive = list.Files[file.Archive].Stored;
        EXPECT_TRUE(archive.ends_with("-natives-" + list.System + ".jar")) << archive;
        // Windows names begin with "jinput", Linux ones with "libjinput". The remaining natives,
        // such as libopenal.so, belong to the lwjgl archive.
        const bool jinput = text.starts_with("jinput") || text.starts_with("libjinput");
        EXPECT_NE(archive.find(jinput ? "\\jinput-platform-" : "\\lwjgl-platform-"),
                  std::string_view::npos)
            << text << " in " << archive;
      }
    }
  }
  // The libraries Linux unpacks, in this order.
  std::vector<std::string_view> unpacked;
  for (std::size_t i = NativesFirstIndex; i < LinuxGameFiles.size(); ++i)
    unpacked.push_back(LinuxGameFiles[i].Stored);
  EXPECT_EQ(unpacked, (std::vector<std::string_view>{"libjinput-linux.so", "libjinput-linux64.so",
                                                     "libopenal.so", "libopenal64.so",
                                                     "liblwjgl.so", "liblwjgl64.so"}));
}

TEST(Manifest, TheSystemsListsDifferOnlyInTheirNativesArchivesAndNatives) {
  for (int i = 0; i < NativesFirstIndex; ++i) {
    const bool nativesArchive = i == JinputNativesArchive || i == LwjglNativesArchive;
    // Works in both directions: the two natives archives must differ between the systems, and the
    // other entries before the natives must be equal.
    EXPECT_EQ(LinuxGameFiles[i].Stored == WindowsGameFiles[i].Stored, !nativesArchive)
        << WindowsGameFiles[i].Stored << " / " << LinuxGameFiles[i].Stored;
  }
}

// Where the build checks that each sum belongs to its file and reads as SHA-1 (Manifest.h), this
// holds what it cannot: the form the comparison with a computed sum expects, and the figures
// the release publishes.
TEST(Manifest, PublishedSumsAreLowercaseWithASizeAsTheReleasePublishesThem) {
  for (const auto& sums : {std::span<const PublishedSum>(WindowsPublishedSums),
                           std::span<const PublishedSum>(LinuxPublishedSums)}) {
    for (const PublishedSum& sum : sums) {
      // A published sum is compared with a computed one as text, so a single uppercase digit would
      // make a good file look wrong.
      EXPECT_TRUE(std::all_of(sum.Sha1.begin(), sum.Sha1.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      })) << sum.Sha1;
      EXPECT_GT(sum.Size, 0u) << sum.LogName;
    }
  }
  // The sums share the indexes of the game files: position ClientIndex must hold the size of
  // 1.6.2.jar, the name checked at the end of this test. An entry moved in one list must move in
  // the other.
  EXPECT_EQ(WindowsPublishedSums[0].Sha1, "751761ce15a3e3aaf3fc75b9f013ff8f7b88a585");
  EXPECT_EQ(WindowsPublishedSums[ClientIndex].Size, 4731988u);
  EXPECT_EQ(WindowsPublishedSums[JinputNativesArchive].Sha1,
            "385ee093e01f587f30ee1c8a2ee7d408fd732e16");
  EXPECT_EQ(LinuxPublishedSums[JinputNativesArchive].Size, 10362u);
  EXPECT_EQ(LinuxPublishedSums[LwjglNativesArchive].Sha1,
            "2ba5dcb11048147f1a74eff2deb192c001321f77");
  EXPECT_EQ(GameFileLogName(ClientIndex), "1.6.2.jar");
}

TEST(Manifest, EveryFetchedEntryIsAskedForAndSavedWhereItsServerKeepsIt) {
  const std::string home = "/home/player/.minecraft";
  for (int i = 0; i < GameFilesCount; ++i) {
    // Unpacked entries are skipped because asking for the URL of one throws.
    if (IsUnpacked(i)) continue;
    const std::string below = testfiles::ServerPath(i);
    const bool first = i < NativesFirstIndex;
    EXPECT_EQ(testfiles::GameFileRequestTarget(i, GameBase, NativesBase),
              testfiles::ServerTarget(i));
    // Libraries and the client keep the server's path below the game folder. Natives drop theirs
    // and go into the natives folder of the version passed in.
    EXPECT_EQ(GameFileLocalPath(i, home, "1.6.2"),
              home + Native(first ? "/" + below : "/versions/1.6.2/1.6.2-natives/" + below));
  }
}

TEST(Manifest, PlacesLibrariesAndClientBelowTheGameFolderAndNativesByVersion) {
  struct Row {
    int Index;
    std::string GameDir, Version;
    std::string Below;  // what follows the game folder, written with "/"
  };
  const std::string home = "/home/player/.minecraft";
  const std::string system = NativesFetched ? "windows" : "linux";
  // The names of the natives differ by system, so the first and last are taken from the manifest
  // instead of being written out.
  const std::string first(GameFileLogName(NativesFirstIndex));
  const std::string last(GameFileLogName(GameFilesCount - 1));
  // With version 1.5.2 selected, entry 18 still lands in versions/1.6.2, but the last native lands
  // in versions/1.5.2/1.5.2-natives.
  const Row rows[] = {
      {0, home, "1.6.2", "/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar"},
      {16, home, "1.6.2",
       "/libraries/org/lwjgl/lwjgl/lwjgl-platform/2.9.0/lwjgl-platform-2.9.0-natives-" + system +
           ".jar"},
      // The client archive always goes to 1.6.2, whatever version is selected...
      {18, home, "1.5.2", "/versions/1.6.2/1.6.2.jar"},
      // ...while the natives follow the selected version.
      {NativesFirstIndex, home, "1.6.2", "/versions/1.6.2/1.6.2-natives/" + first},
      {GameFilesCount - 1, home, "1.5.2", "/versions/1.5.2/1.5.2-natives/" + last},
      // Without a game folder everything lands below the root.
      {18, "", "1.6.2", "/versions/1.6.2/1.6.2.jar"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(GameFileLocalPath(row.Index, row.GameDir, row.Version),
              row.GameDir + Native(row.Below));
  EXPECT_EQ(NativesFolder(home, "1.5.2"), home + Native("/versions/1.5.2/1.5.2-natives"));
}

// The order lets a caller create the folders one after another, since the parent of a folder comes
// before it. The game folder is not listed, so it has to exist already.
TEST(Manifest, ListsTheFoldersOfAnEntryOutermostFirstWithoutTheGameFolder) {
  const std::string dir = "/g";
  // An archive four folders deep gives four entries, from libraries down to 2.25_fixed; the file
  // name itself is not among them.
  EXPECT_EQ(GameFileFolders(0, dir),
            (std::vector<std::string>{dir + Native("/libraries"), dir + Native("/libraries/argo"),
                                      dir + Native("/libraries/argo/argo"),
                                      dir + Native("/libraries/argo/argo/2.25_fixed")}));
  EXPECT_EQ(GameFileFolders(18, dir),
            (std::vector<std::string>{dir + Native("/versions"), dir + Native("/versions/1.6.2")}));
  // Natives give an empty list: their folder depends on the version, which this function is not
  // given.
  EXPECT_TRUE(GameFileFolders(NativesFirstIndex, dir).empty());
  EXPECT_TRUE(GameFileFolders(GameFilesCount - 1, dir).empty());
}

// Tests the two constants built into the program, not the made-up addresses used above, so the
// result depends on how the build was set up.
TEST(Manifest, TheBuildsBaseUrlsAreValid) {
  // Whatever server the build was made for, or none (a placeholder).
  for (const std::string_view url : {GameFilesBaseUrl, NativesBaseUrl})
    EXPECT_TRUE(IsValidBaseUrl(url)) << url;
}
