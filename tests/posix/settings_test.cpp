// The settings store on POSIX systems: what is loaded from the JSON file into the window's fields,
// what a save leaves on disk, and that neither loses what the user had.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "app/core/AppTexts.h"
#include "app/core/SettingsStore.h"
#include "platform/DataProtection.h"
#include "tests/SettingsTestSupport.h"
#include "tests/posix/PosixTestSupport.h"

namespace {

using namespace testsupport;
using namespace testsupport::posix;
using namespace settingstest;
using Json = nlohmann::ordered_json;

// Gives the shared sample values a Java folder in this system's form, with a space in it, so that
// each save and load here also carries such a path.
SettingsFields SomeFields() { return settingstest::SomeFields("/opt/java 7/bin"); }

class SettingsStoreTest : public ::testing::Test {
 protected:
  // The settings and the key lie in two separate trees, configuration and data, so a test can
  // spoil one and leave the other whole.
  fs::path StoreFolder() const { return Scratch.Config() / "kestorin-launcher"; }
  fs::path StoreFile() const { return StoreFolder() / "settings.json"; }
  fs::path KeyFolder() const { return Scratch.Data() / "kestorin-launcher"; }
  fs::path KeyFile() const { return KeyFolder() / "session.key"; }

  ScratchFolder Scratch;
};

// A load without a file must leave the fields as the form had them and return an empty version. It
// must not create folders either, which is why both trees are checked afterwards.
TEST_F(SettingsStoreTest, FirstRunKeepsTheFormDefaultsAndCreatesNothing) {
  SettingsFields fields;
  EXPECT_EQ(Load(fields), "");
  ExpectFields(fields, SettingsFields{});
  EXPECT_EQ(fields.Login, "Player");
  EXPECT_EQ(fields.Java, "/usr/bin");
  EXPECT_FALSE(fs::exists(Scratch.Config()));
  EXPECT_FALSE(fs::exists(Scratch.Data()));
}

TEST_F(SettingsStoreTest, SevenValuesGoThroughTheFileAndTheSessionIsProtected) {
  Save(SomeFields(), "1.6.2");

  const std::string bytes = ReadFile(StoreFile());
  // Parsed as ordered JSON, which keeps the order of the file, so the comparison of names below
  // also fixes the order in which the values are written.
  const Json saved = Json::parse(bytes);
  std::vector<std::string> names;
  for (const auto& item : saved.items()) names.push_back(item.key());
  EXPECT_EQ(names, (std::vector<std::string>{"Login", "Java", "RMin", "RMax", "Version", "Server",
                                             "Session"}));
  EXPECT_EQ(saved["Login"], "Игрок_2");
  // The memory sizes are stored as texts; a number in their place is refused when loading.
  EXPECT_EQ(saved["RMin"], "512");
  EXPECT_EQ(saved["Version"], "1.6.2");
  ASSERT_TRUE(saved["Session"].is_object());
  EXPECT_TRUE(saved["Session"]["protected"].is_string());
  // Neither part of the session may be readable anywhere in the file, so the raw bytes are
  // searched and not only the Session value.
  EXPECT_EQ(bytes.find("token:"), std::string::npos);
  EXPECT_EQ(bytes.find("1234567890abcdef"), std::string::npos);

  // Only the owner may read the files or enter the folders. The key matters most, since whoever
  // has it can open the stored session.
  EXPECT_EQ(Mode(StoreFile()), 0600u);
  EXPECT_EQ(Mode(StoreFolder()), 0700u);
  EXPECT_EQ(Mode(KeyFile()), 0600u);
  EXPECT_EQ(Mode(KeyFolder()), 0700u);
  EXPECT_EQ(fs::file_size(KeyFile()), 32u);
  // The exact listing shows that the save left no temporary file beside the store, nor beside the
  // key.
  EXPECT_EQ(FolderNames(StoreFolder()), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(FolderNames(KeyFolder()), std::vector<std::string>{"session.key"});

  // Loading starts from other values than those saved, so that a match has to come from the file.
  SettingsFields loaded = FieldsBefore();
  EXPECT_EQ(Load(loaded), "1.6.2");
  ExpectFields(loaded, SomeFields());
}

TEST_F(SettingsStoreTest, EmptyFieldsSaveAsEmptyTextsAndLoadEmpty) {
  SettingsFields empty;
  // Only these four need emptying: the comparison below takes the remaining fields as a new
  // SettingsFields has them.
  empty.Login = empty.Java = empty.RMin = empty.RMax = "";
  Save(empty, "");

  SettingsFields loaded = FieldsBefore();
  EXPECT_EQ(Load(loaded), "");
  ExpectFields(loaded, empty);
  // Nothing secret was stored, so no key was needed.
  EXPECT_FALSE(fs::exists(KeyFile()));
}

TEST_F(SettingsStoreTest, StoreIsUnderTheHomeFolderWhenXdgFoldersAreUnsetOrRelative) {
  // The cast gives both entries the type const char*; a bare nullptr beside a string literal would
  // leave the loop's list without a common type.
  for (const char* xdgValue : {static_cast<const char*>(nullptr), "relative/folder"}) {
    SCOPED_TRACE(xdgValue ? xdgValue : "unset");
    if (xdgValue) {
      // A relative folder counts as unset under the XDG rules. Both variables are changed because
      // the store follows one and the key the other.
      setenv("XDG_CONFIG_HOME", xdgValue, 1);
      setenv("XDG_DATA_HOME", xdgValue, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
      unsetenv("XDG_DATA_HOME");
    }
    Save(SomeFields(), "1.6.2");
    EXPECT_TRUE(fs::is_regular_file(Scratch.Home() / ".config/kestorin-launcher/settings.json"));
    EXPECT_TRUE(fs::is_regular_file(Scratch.Home() / ".local/share/kestorin-launcher/session.key"));
    SettingsFields loaded;
    EXPECT_EQ(Load(loaded), "1.6.2");
    ExpectFields(loaded, SomeFields());
    // Both trees go before the next round, or its checks could pass on the files of this one.
    fs::remove_all(Scratch.Home() / ".config");
    fs::remove_all(Scratch.Home() / ".local");
  }
}

// One row: a store file as the user may have it, and what loading it gives.
struct LoadRow {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* Name;
  std::string File;
  SettingsFields Expected;
  // Kept apart from Expected because the test compares it on its own, after ExpectFields.
  std::string Version;
  std::string Error;  // empty when loading succeeds
};

// The values are taken in the order Login, Java, RMin, RMax, Version, Server, Session. An absent
// one empties its field, while one of a wrong type ends the load there with its name. In
// NumberStopsAtRMin, Login and Java become L and J, and RMax keeps its earlier text although "4"
// would have been valid.
std::vector<LoadRow> LoadRows() {
  using F = SettingsFields;
  // AllEmptyBut describes loads that went through, With those that stopped and left later fields
  // as they were. Null, an empty text and an empty protected text count as empty for any field, an
  // empty array does not. A non-empty protected object is accepted for Session alone: if it cannot
  // be opened the session is empty without an error, but a second key beside it makes the type
  // invalid.
  return {
      {"AllSevenWithAPlainSession",
       R"({"Login":"Steve","Java":"/usr/lib/jvm/bin","RMin":"256","RMax":"768",)"
       R"("Version":"1.5.2","Server":"127.0.0.1:25565","Session":"plain-token"})",
       AllEmptyBut({{&F::Login, "Steve"},
                    {&F::Java, "/usr/lib/jvm/bin"},
                    {&F::RMin, "256"},
                    {&F::RMax, "768"},
                    {&F::Server, "127.0.0.1:25565"},
                    {&F::Session, "plain-token"}}),
       "1.5.2", ""},
      {"MissingValuesEmptyTheirFields", R"({"RMin":"512"})", AllEmptyBut({{&F::RMin, "512"}}), "",
       ""},
      {"NulEndsTheText", R"({"Login":"Pla\u0000yer","Version":"1.6.2\u0000old"})",
       AllEmptyBut({{&F::Login, "Pla"}}), "1.6.2", ""},
      {"SizeZeroValuesAreEmpty",
       R"({"Login":null,"Java":"","RMin":{"protected":""},"Session":{"protected":""}})",
       AllEmptyBut({}), "", ""},
      {"TextIsTakenLiterally", R"({"Java":"%JAVA_HOME%\\bin:$HOME ~"})",
       AllEmptyBut({{&F::Java, "%JAVA_HOME%\\bin:$HOME ~"}}), "", ""},
      {"SessionThatCannotBeOpenedIsEmpty",
       R"({"Login":"L","Session":{"protected":"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v"}})",
       AllEmptyBut({{&F::Login, "L"}}), "", ""},
      {"SessionThatIsNotBase64IsEmpty", R"({"Session":{"protected":"%%% not base64"}})",
       AllEmptyBut({}), "", ""},
      {"NumberStopsAtRMin", R"({"Login":"L","Java":"J","RMin":512,"RMax":"4","Server":"S"})",
       With({{&F::Login, "L"}, {&F::Java, "J"}}), "", InvalidDataTypeText("RMin")},
      {"ArrayStopsAtLogin", R"({"Login":["a"],"Java":"J"})", FieldsBefore(), "",
       InvalidDataTypeText("Login")},
      {"EmptyArrayIsNotSizeZero", R"({"Login":[]})", FieldsBefore(), "",
       InvalidDataTypeText("Login")},
      {"ObjectStopsAtJava", R"({"Login":"L","Java":{"path":"/usr/bin"}})", With({{&F::Login, "L"}}),
       "", InvalidDataTypeText("Java")},
      {"ProtectedDataOnlyForSession", R"({"Login":"L","Java":{"protected":"AAAA"}})",
       With({{&F::Login, "L"}}), "", InvalidDataTypeText("Java")},
      {"BooleanStopsAtServerAfterVersion",
       R"({"Login":"L","Java":"J","RMin":"1","RMax":"2","Version":"1.6.2","Server":true})",
       With({{&F::Login, "L"}, {&F::Java, "J"}, {&F::RMin, "1"}, {&F::RMax, "2"}}), "1.6.2",
       InvalidDataTypeText("Server")},
      {"SessionNumber", R"({"Server":"S","Session":7})",
       With({{&F::Login, ""}, {&F::Java, ""}, {&F::RMin, ""}, {&F::RMax, ""}, {&F::Server, "S"}}),
       "", InvalidDataTypeText("Session")},
      {"SessionOfAnotherShape", R"({"Session":{"protected":"AAAA","by":"me"}})",
       With({{&F::Login, ""}, {&F::Java, ""}, {&F::RMin, ""}, {&F::RMax, ""}, {&F::Server, ""}}),
       "", InvalidDataTypeText("Session")},
  };
}

class SettingsLoadTest : public SettingsStoreTest, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(SettingsLoadTest, LoadsTheFileIntoTheFields) {
  const LoadRow& row = GetParam();
  WriteFile(StoreFile(), row.File);
  SettingsFields fields = FieldsBefore();
  // An empty result means that nothing was thrown, so one comparison covers both the rows that
  // succeed and those that fail.
  EXPECT_EQ(ErrorOf([&] { SavedSettings().Load(fields); }), row.Error);
  ExpectFields(fields, row.Expected);
  // The version is read before Server, so BooleanStopsAtServerAfterVersion still yields 1.6.2
  // although its load fails.
  EXPECT_EQ(fields.Version, row.Version);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsLoadTest, ::testing::ValuesIn(LoadRows()),
                         [](const auto& info) { return std::string(info.param.Name); });

// A session typed or left in the file as plain text is accepted as it is, and the first save
// afterwards replaces it with the protected form. The last load shows that the value itself
// survived the change.
TEST_F(SettingsStoreTest, PlainSessionIsProtectedByTheNextSave) {
  WriteFile(StoreFile(), R"({"Login":"L","Session":"plain-token-42"})");
  SettingsFields fields;
  SavedSettings().Load(fields);
  ASSERT_EQ(fields.Session, "plain-token-42");

  Save(fields, "");
  const std::string bytes = ReadFile(StoreFile());
  EXPECT_EQ(bytes.find("plain-token-42"), std::string::npos);
  EXPECT_TRUE(Json::parse(bytes)["Session"].contains("protected"));

  SettingsFields loaded = FieldsBefore();
  SavedSettings().Load(loaded);
  EXPECT_EQ(loaded.Session, "plain-token-42");
}

TEST_F(SettingsStoreTest, SessionUnderAnotherKeyOrChangedLoadsEmptyAndTheNextSaveReplacesIt) {
  // The first key has the proper 32 bytes, so it is a usable key that merely does not fit. This
  // differs from the damaged key of another test, which makes saving fail.
  const std::vector<std::pair<const char*, std::function<void()>>> spoilers = {
      {"another user's key", [&] { WriteFile(KeyFile(), std::string(32, 'k')); }},
      {"no key at all", [&] { fs::remove(KeyFile()); }},
      {"changed data",
       [&] {
         Json saved = Json::parse(ReadFile(StoreFile()));
         std::string text = saved["Session"]["protected"];
         // Swaps one character in the middle for another that is valid in Base64, and for a
         // different one whatever stood there. The text still decodes, and only the opening can
         // fail.
         text[text.size() / 2] = text[text.size() / 2] == 'A' ? 'B' : 'A';
         saved["Session"]["protected"] = text;
         WriteFile(StoreFile(), saved.dump());
       }},
  };
  for (const auto& [name, spoil] : spoilers) {
    SCOPED_TRACE(name);
    Save(SomeFields(), "1.6.2");
    // Comes after the save, so the session was sealed properly and is spoiled only afterwards.
    spoil();

    SettingsFields loaded = FieldsBefore();
    // Only the session is lost. The version and the server still load, and no error is raised.
    EXPECT_EQ(Load(loaded), "1.6.2");
    EXPECT_EQ(loaded.Session, "");
    EXPECT_EQ(loaded.Server, SomeFields().Server);

    loaded.Session = "fresh-session";
    // The user must be able to go on: whatever became of the old key, the new session has to be
    // sealed and opened again.
    Save(loaded, "1.6.2");
    SettingsFields reloaded;
    SavedSettings().Load(reloaded);
    EXPECT_EQ(reloaded.Session, "fresh-session");
  }
}

TEST_F(SettingsStoreTest, LaunchersMakingTheKeyTogetherShareOne) {
  constexpr int Launchers = 8;
  // Sized before the threads start, so each writes to an element of its own and no lock is needed;
  // the results are read after all of them have joined.
  std::vector<std::string> sealed(Launchers);
  std::vector<std::thread> threads;
  for (int i = 0; i < Launchers; ++i)
    threads.emplace_back(
        [&sealed, i] { sealed[i] = platform::ProtectData("session-" + std::to_string(i)); });
  for (auto& thread : threads) thread.join();
  // Had two threads each kept a key of their own, the text sealed with the one that lost its place
  // could no longer be opened.
  for (int i = 0; i < Launchers; ++i)
    EXPECT_EQ(platform::UnprotectData(sealed[i]), "session-" + std::to_string(i));
  EXPECT_EQ(FolderNames(KeyFolder()), std::vector<std::string>{"session.key"});
}

// The first save also makes the key, so the later ones fail at the store and not at the protection
// of the session.
TEST_F(SettingsStoreTest, FailedSaveLeavesTheOldFileWholeAndNoTemporaryFiles) {
  Save(SomeFields(), "1.6.2");
  const std::string before = ReadFile(StoreFile());
  SettingsFields changed = SomeFields();
  changed.Login = "Changed";

  {
    // Like a full disk: the new file cannot be written past its first bytes.
    FileSizeLimit limit(16);
    // A failure to write the store as a whole is reported under Login, the first value, since it
    // concerns no single one.
    EXPECT_EQ(ErrorOf([&] { Save(changed, "1.6.2"); }), FailedToSetDataText("Login"));
  }
  EXPECT_EQ(ReadFile(StoreFile()), before);
  EXPECT_EQ(FolderNames(StoreFolder()), std::vector<std::string>{"settings.json"});

  if (geteuid() != 0) {  // root writes into read-only folders all the same
    // Without the right to write, no new file can be made in the folder, though the old one can
    // still be read. The rights are given back right after the attempt, so that the rest of the
    // test can use the folder.
    fs::permissions(StoreFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ErrorOf([&] { Save(changed, "1.6.2"); }), FailedToSetDataText("Login"));
    fs::permissions(StoreFolder(), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(StoreFile()), before);
    EXPECT_EQ(FolderNames(StoreFolder()), std::vector<std::string>{"settings.json"});
  }

  // Text that a JSON file cannot hold is refused by name, and nothing is written.
  changed.Server = "\xff\xfe";
  // These two bytes are not UTF-8. Here the error names the value at fault, unlike the failures to
  // write above.
  EXPECT_EQ(ErrorOf([&] { Save(changed, "1.6.2"); }), FailedToSetDataText("Server"));
  EXPECT_EQ(ReadFile(StoreFile()), before);
}

TEST_F(SettingsStoreTest, SaveWithoutAPlaceForTheStoreNamesLogin) {
  // The configuration folder is a plain file: no folder can be made below it.
  WriteFile(Scratch.Root() / "not-a-folder", "x");
  setenv("XDG_CONFIG_HOME", (Scratch.Root() / "not-a-folder").c_str(), 1);
  EXPECT_EQ(ErrorOf([&] { Save(SomeFields(), "1.6.2"); }), FailedToSetDataText("Login"));
}

TEST_F(SettingsStoreTest, FailedProtectionNamesSessionAndStoresNothing) {
  Save(SettingsFields{}, "1.5.2");  // no session yet, so no key
  const std::string before = ReadFile(StoreFile());
  // Both ways leave the save without a usable key: in the first no folder can be made for it, in
  // the second the file holds 5 bytes in place of 32.
  const std::vector<std::pair<const char*, std::function<void()>>> breakers = {
      {"data folder is a file",
       [&] {
         WriteFile(Scratch.Root() / "data-file", "x");
         setenv("XDG_DATA_HOME", (Scratch.Root() / "data-file").c_str(), 1);
       }},
      {"damaged key file", [&] { WriteFile(KeyFile(), "short"); }},
  };
  for (const auto& [name, breakIt] : breakers) {
    SCOPED_TRACE(name);
    breakIt();
    EXPECT_EQ(ErrorOf([&] { Save(SomeFields(), "1.6.2"); }), FailedToSetDataText("Session"));
    // The save must fail as a whole. Writing the other values without the session, or the session
    // in plain text, would change these bytes.
    EXPECT_EQ(ReadFile(StoreFile()), before);
    // Points the data folder back to its place; otherwise the second round would fail for the
    // first one's reason and never look at the damaged key.
    setenv("XDG_DATA_HOME", Scratch.Data().c_str(), 1);
  }
  // A damaged key is left for the user to look at, not replaced behind their back.
  EXPECT_EQ(ReadFile(KeyFile()), "short");
}

TEST_F(SettingsStoreTest, ValuesThatAreNotAmongTheSevenAreKept) {
  // Mixes one of the seven with values the window knows nothing of, among them an object, an empty
  // text and one with a NUL inside.
  WriteFile(StoreFile(),
            R"({"GameFilesBaseUrl":"http://127.0.0.1:8080/files/","Login":"old",)"
            R"("NativesBaseUrl":"http://127.0.0.1:8080/natives/","Window":{"x":[1,2]},)"
            R"("ClientSha1":"B6CB68AFDE1D9CF4A20CBF27FA90D0828BF440A4","VerifyGameFiles":"0",)"
            R"("Empty":"","Cut":"a\u0000b"})");
  // The save has to work on what the file holds and not write it anew: it replaces Login and
  // carries the other values over.
  Save(SomeFields(), "1.6.2");

  const Json saved = Json::parse(ReadFile(StoreFile()));
  EXPECT_EQ(saved["GameFilesBaseUrl"], "http://127.0.0.1:8080/files/");
  EXPECT_EQ(saved["NativesBaseUrl"], "http://127.0.0.1:8080/natives/");
  EXPECT_EQ(saved["ClientSha1"], "B6CB68AFDE1D9CF4A20CBF27FA90D0828BF440A4");
  EXPECT_EQ(saved["VerifyGameFiles"], "0");
  EXPECT_EQ(saved["Window"], Json::parse(R"({"x":[1,2]})"));
  EXPECT_EQ(saved["Login"], "Игрок_2");

  EXPECT_EQ(Extra("GameFilesBaseUrl"), "http://127.0.0.1:8080/files/");
  EXPECT_EQ(Extra("NativesBaseUrl"), "http://127.0.0.1:8080/natives/");
  EXPECT_EQ(Extra("ClientSha1"), "B6CB68AFDE1D9CF4A20CBF27FA90D0828BF440A4");
  EXPECT_EQ(Extra("VerifyGameFiles"), "0");
  // Like the window's own values, an extra one ends at its first NUL, so a, NUL, b reads as a.
  EXPECT_EQ(Extra("Cut"), "a");
  EXPECT_EQ(Extra("Window"), InvalidDataTypeText("Window"));
  // An empty text cannot be told from a value that is not there, whereas the object above gives an
  // error with its name.
  EXPECT_EQ(Extra("Empty"), "(absent)");
  EXPECT_EQ(Extra("Absent"), "(absent)");
}

TEST_F(SettingsStoreTest, ExtraSettingIsAbsentWithoutAStore) {
  EXPECT_EQ(Extra("GameFilesBaseUrl"), "(absent)");
}

// A file far larger than any the launcher writes is not read at all: like an unreadable one it
// counts as nothing saved, and the next save keeps it aside rather than lose it.
TEST_F(SettingsStoreTest, AStoreFarLargerThanTheLaunchersIsNotReadAndIsKeptAsideAtTheNextSave) {
  // 2 << 20 is 2,097,152, so Login alone takes two megabytes. The JSON is valid, which leaves the
  // size as the one reason not to read it.
  const std::string huge = R"({"Login":")" + std::string(2 << 20, 'x') + R"("})";
  WriteFile(StoreFile(), huge);

  SettingsFields fields = FieldsBefore();
  // Nothing was read, so the version comes back as it was before the load, as do the fields.
  EXPECT_EQ(Load(fields), FieldsBefore().Version);
  ExpectFields(fields, FieldsBefore());

  Save(SomeFields(), "1.6.2");
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of two megabytes each.
  EXPECT_TRUE(ReadFile(StoreFile().string() + ".bak") == huge);
  SettingsFields loaded;
  EXPECT_EQ(Load(loaded), "1.6.2");
  ExpectFields(loaded, SomeFields());
}

struct DamagedFile {
  const char* Name;  // of the case
  std::string Bytes;
};

// Brings together the fixture's scratch folders and one damaged file, which each of the two tests
// below puts in the store's place.
class DamagedStoreTest : public SettingsStoreTest,
                         public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedStoreTest, IsReportedByNameIgnoredAndKeptAsideAtTheNextSave) {
  const std::string damaged = GetParam().Bytes;
  WriteFile(StoreFile(), damaged);

  SettingsFields fields = FieldsBefore();
  const std::string error = ErrorOf([&] { SavedSettings().Load(fields); });
  // The message has to name the file's full path, so that the user can find it.
  EXPECT_NE(error.find(StoreFile().string()), std::string::npos) << error;
  // The file is rejected as a whole. Even CutShort, which has a complete Login before the break,
  // must not change a field.
  ExpectFields(fields, FieldsBefore());

  Save(SomeFields(), "1.6.2");
  // The damaged bytes are kept unchanged under the added ending .bak, so nothing the user had is
  // lost when the new store takes the name.
  EXPECT_EQ(ReadFile(StoreFile().string() + ".bak"), damaged);
  SettingsFields loaded;
  EXPECT_EQ(Load(loaded), "1.6.2");
  ExpectFields(loaded, SomeFields());
  // Exactly these two: the store was replaced and its temporary file is gone.
  EXPECT_EQ(FolderNames(StoreFolder()),
            (std::vector<std::string>{"settings.json", "settings.json.bak"}));
}

// The save that keeps the damaged file aside cannot write the new one (like a full disk): the
// damaged file is still in its place, whole.
TEST_P(DamagedStoreTest, StaysInPlaceWhenTheSaveCannotWriteTheNewFile) {
  Save(SomeFields(), "1.6.2");  // the session's key is in place: only the store is to write
  const std::string damaged = GetParam().Bytes;
  WriteFile(StoreFile(), damaged);
  {
    FileSizeLimit limit(16);
    EXPECT_EQ(ErrorOf([&] { Save(SomeFields(), "1.6.2"); }), FailedToSetDataText("Login"));
  }
  // The old file must not have been moved aside before the new one was completely written. Checked
  // first, as there is nothing to compare if it has gone.
  ASSERT_TRUE(fs::exists(StoreFile()));
  EXPECT_EQ(ReadFile(StoreFile()), damaged);
}

// Each file runs through both tests above. Array and String are valid JSON but not an object, so
// they count as damaged just like text that does not parse. Empty stands for a file of no bytes,
// which is not treated as a first run.
INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         ::testing::Values(DamagedFile{"NotJson", "not json at all"},
                                           DamagedFile{"Empty", ""},
                                           DamagedFile{"Array", R"([{"Login":"L"}])"},
                                           DamagedFile{"String", R"("Login")"},
                                           DamagedFile{"CutShort", R"({"Login":"L",)"},
                                           DamagedFile{"NotUtf8", "{\"Login\":\"\xff\"}"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
