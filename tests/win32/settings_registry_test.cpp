// The settings store on Windows: the registry key HKEY_CURRENT_USER\SOFTWARE\Kestorin Launcher,
// written here with the raw registry calls as the launcher's 8-bit releases and the user's own
// tools write it, and read back through the launcher; the session's protection for the current
// user.

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it builds on.
#include <dpapi.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/core/AppTexts.h"
#include "app/core/SettingsStore.h"
#include "platform/DataProtection.h"
#include "tests/SettingsTestSupport.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using testsupport::win32::Utf8;
using testsupport::win32::Wide;
using namespace settingstest;
using testsupport::ErrorOf;

// Relative to HKEY_CURRENT_USER and shared by every raw helper below. It is the key the launcher
// itself uses, so settings the current user keeps there do not outlast a run of these tests.
constexpr const wchar_t* KeyPath = L"SOFTWARE\\Kestorin Launcher";

// One value as it lies in the registry.
struct RawValue {
  std::wstring Name;
  DWORD Type;
  // Bytes exactly as stored, including a text's NUL where it has one; the size of this vector is
  // the size handed to the registry.
  std::vector<BYTE> Data;
};

// Copies the range, so the result may outlive the buffer it came from; size counts bytes, not
// characters.
std::vector<BYTE> BytesOf(const void* data, std::size_t size) {
  const auto* first = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(first, first + size);
}

// Text values as the W calls store them: UTF-16 with the terminating NUL.
RawValue Sz(const wchar_t* name, std::wstring_view text, DWORD type = REG_SZ) {
  // A view need not end in a NUL, so the text is copied into a string whose c_str() supplies one,
  // and size() + 1 takes it along: "Steve" becomes 6 characters, 12 bytes. NULs inside the view
  // are kept.
  std::wstring stored(text);
  return {name, type, BytesOf(stored.c_str(), (stored.size() + 1) * sizeof(wchar_t))};
}
RawValue ExpandSz(const wchar_t* name, std::wstring_view text) {
  return Sz(name, text, REG_EXPAND_SZ);
}
RawValue Dword(const wchar_t* name, DWORD number) {
  return {name, REG_DWORD, BytesOf(&number, sizeof number)};
}
RawValue Binary(const wchar_t* name, std::string_view bytes) {
  return {name, REG_BINARY, BytesOf(bytes.data(), bytes.size())};
}
// No bytes at all, unlike Sz(name, L""), which still stores the two bytes of its NUL.
RawValue Empty(const wchar_t* name, DWORD type) { return {name, type, {}}; }

// Takes the key with its values and any subkeys. The result is ignored because a missing key is
// the state wanted anyway.
void DeleteKey() { RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath); }

bool KeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void WriteValues(const std::vector<RawValue>& values) {
  HKEY key = nullptr;
  // Opens the key if it exists and leaves its other values alone, so a second call in one test
  // adds to or replaces what is there. A failed ASSERT leaves only this function; the calling test
  // goes on.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const RawValue& value : values)
    EXPECT_EQ(RegSetValueExW(key, value.Name.c_str(), 0, value.Type,
                             value.Data.empty() ? nullptr : value.Data.data(),
                             static_cast<DWORD>(value.Data.size())),
              ERROR_SUCCESS);
  RegCloseKey(key);
}

// A value as the registry holds it; Type REG_NONE and no data when it is missing.
RawValue ReadValue(const wchar_t* name) {
  RawValue value{name, REG_NONE, {}};
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  // Asked twice: without a buffer the call gives the type and the size in bytes, then the second
  // call fills a buffer of that size.
  if (RegQueryValueExW(key, name, nullptr, &value.Type, nullptr, &size) == ERROR_SUCCESS) {
    value.Data.resize(size);
    RegQueryValueExW(key, name, nullptr, &value.Type, value.Data.data(), &size);
  }
  RegCloseKey(key);
  return value;
}

// Bytes protected as the launcher's 8-bit releases protected them: for the current user, no
// entropy, the text in the ANSI code page.
std::string ProtectedByAnEightBitRelease(std::string_view plain) {
  // The blob wants a non-const pointer although the call only reads its input, hence the
  // const_cast. The length leaves out any NUL, so only the text itself is protected.
  DATA_BLOB in{static_cast<DWORD>(plain.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
  DATA_BLOB out{};
  EXPECT_TRUE(
      CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
  // The system allocates the output, so it is copied before LocalFree releases it.
  std::string bytes(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return bytes;
}

SettingsFields SomeFields() {
  // The qualification is needed: unqualified, the name would find this function, which takes no
  // argument, and hide the one in settingstest.
  return settingstest::SomeFields("C:\\Program Files\\Java\\jre7\\bin");
}

// Every test starts and ends without the key, whatever an earlier run left behind.
class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteKey(); }
  void TearDown() override { DeleteKey(); }
};

TEST_F(RegistryStoreTest, WithoutTheKeyTheFieldsKeepTheirDefaultsAndNoKeyIsMade) {
  SettingsFields fields;
  EXPECT_EQ(Load(fields), "");
  ExpectFields(fields, SettingsFields{});
  EXPECT_EQ(fields.Java, "C:\\Program Files\\Java\\jre7\\bin");
  EXPECT_EQ(Extra("GameFilesBaseUrl"), "(absent)");
  // Checked last, so that a key made by either Load or Extra would show.
  EXPECT_FALSE(KeyExists());
}

// One row: the values of the key as some program left them, and what loading them gives.
struct LoadRow {
  // Becomes the end of the test's name, so it must be unique among the rows and hold only letters
  // and digits.
  const char* Name;
  std::vector<RawValue> Values;
  // The fields after loading, also when loading fails: those read before the faulty value are
  // already changed.
  SettingsFields Expected;
  std::string Version;
  std::string Error;  // empty when loading succeeds
};

// The failing rows pin the reading order Login, Java, RMin, RMax, Version, Server, Session. In
// DwordStopsAtRMin, Login and Java arrive, while the valid RMax and Server after the fault do not.
// A new field or a changed order needs these rows revised.
std::vector<LoadRow> LoadRows() {
  using F = SettingsFields;
  // Texts with a NUL inside are given with their length, or the constructor would stop at that
  // NUL: L"Pla\0yer" counts 7 characters and loads as "Pla". The raw Login row stores 10 bytes for
  // "Steve", no NUL among them. The multi-string counts 5 characters, the literal's own final NUL
  // being the second of the closing pair.
  return {
      {"AllSevenWithAPlainSession",
       {Sz(L"Login", L"Steve"), Sz(L"Java", L"D:\\Java\\bin"), Sz(L"RMin", L"256"),
        Sz(L"RMax", L"768"), Sz(L"Version", L"1.5.2"), Sz(L"Server", L"127.0.0.1:25565"),
        Sz(L"Session", L"plain-token")},
       AllEmptyBut({{&F::Login, "Steve"},
                    {&F::Java, "D:\\Java\\bin"},
                    {&F::RMin, "256"},
                    {&F::RMax, "768"},
                    {&F::Server, "127.0.0.1:25565"},
                    {&F::Session, "plain-token"}}),
       "1.5.2",
       ""},
      {"MissingValuesEmptyTheirFields",
       {Sz(L"RMin", L"512")},
       AllEmptyBut({{&F::RMin, "512"}}),
       "",
       ""},
      {"TextOutsideAscii",
       {Sz(L"Login", L"Игрок"), Sz(L"Server", L"сервер.рф:1")},
       AllEmptyBut({{&F::Login, "Игрок"}, {&F::Server, "сервер.рф:1"}}),
       "",
       ""},
      {"ExpandSzLoadsUnexpanded",
       {ExpandSz(L"Java", L"%PATH%\\bin"), ExpandSz(L"Session", L"%USERNAME%")},
       AllEmptyBut({{&F::Java, "%PATH%\\bin"}, {&F::Session, "%USERNAME%"}}),
       "",
       ""},
      {"NulInsideCutsTheText",
       {Sz(L"Login", std::wstring(L"Pla\0yer", 7)), Sz(L"Version", std::wstring(L"1.6.2\0old", 9))},
       AllEmptyBut({{&F::Login, "Pla"}}),
       "1.6.2",
       ""},
      {"TextWithoutItsNul",
       {{L"Login", REG_SZ, BytesOf(L"Steve", 5 * sizeof(wchar_t))}},
       AllEmptyBut({{&F::Login, "Steve"}}),
       "",
       ""},
      {"SizeZeroOfAnyTypeIsEmpty",
       {Empty(L"Login", REG_SZ), Empty(L"Java", REG_DWORD), Empty(L"RMin", REG_BINARY),
        Empty(L"RMax", REG_MULTI_SZ), Empty(L"Session", REG_QWORD)},
       AllEmptyBut({}),
       "",
       ""},
      {"SessionThatCannotBeUnprotectedIsEmpty",
       {Sz(L"Login", L"L"), Binary(L"Session", std::string(64, '\x5a'))},
       AllEmptyBut({{&F::Login, "L"}}),
       "",
       ""},
      {"DwordStopsAtRMin",
       {Sz(L"Login", L"L"), Sz(L"Java", L"J"), Dword(L"RMin", 512), Sz(L"RMax", L"4"),
        Sz(L"Server", L"S")},
       With({{&F::Login, "L"}, {&F::Java, "J"}}),
       "",
       InvalidDataTypeText("RMin")},
      {"BinaryOnlyForSession",
       {Sz(L"Login", L"L"), Binary(L"Java", "bytes")},
       With({{&F::Login, "L"}}),
       "",
       InvalidDataTypeText("Java")},
      {"MultiSzStopsAtServerAfterVersion",
       {Sz(L"Login", L"L"),
        Sz(L"Java", L"J"),
        Sz(L"RMin", L"1"),
        Sz(L"RMax", L"2"),
        Sz(L"Version", L"1.6.2"),
        {L"Server", REG_MULTI_SZ, BytesOf(L"a\0b\0", 5 * sizeof(wchar_t))}},
       With({{&F::Login, "L"}, {&F::Java, "J"}, {&F::RMin, "1"}, {&F::RMax, "2"}}),
       "1.6.2",
       InvalidDataTypeText("Server")},
      {"DwordSession",
       {Sz(L"Server", L"S"), Dword(L"Session", 7)},
       With({{&F::Login, ""}, {&F::Java, ""}, {&F::RMin, ""}, {&F::RMax, ""}, {&F::Server, "S"}}),
       "",
       InvalidDataTypeText("Session")},
  };
}

class RegistryLoadTest : public RegistryStoreTest, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(RegistryLoadTest, LoadsTheValuesIntoTheFields) {
  const LoadRow& row = GetParam();
  WriteValues(row.Values);
  // Starts from filled fields rather than blank ones, so a field that loading empties can be told
  // from one it never reached.
  SettingsFields fields = FieldsBefore();
  // ErrorOf turns the exception into its text, so a failing row runs on and the checks below see
  // the partly loaded fields.
  EXPECT_EQ(ErrorOf([&] { SavedSettings().Load(fields); }), row.Error);
  ExpectFields(fields, row.Expected);
  EXPECT_EQ(fields.Version, row.Version);
}

INSTANTIATE_TEST_SUITE_P(Rows, RegistryLoadTest, ::testing::ValuesIn(LoadRows()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RegistryStoreTest, SavingMakesTheKeyAndWritesEachTextAsRegSzWithItsNul) {
  Save(SomeFields(), "1.6.2");

  struct Row {
    const wchar_t* Name;
    std::wstring Text;
  };
  for (const Row& row : std::vector<Row>{{L"Login", L"Игрок_2"},
                                         {L"Java", L"C:\\Program Files\\Java\\jre7\\bin"},
                                         {L"RMin", L"512"},
                                         {L"RMax", L"2048"},
                                         {L"Version", L"1.6.2"},
                                         {L"Server", L"127.0.0.1:25565"}}) {
    SCOPED_TRACE(Utf8(row.Name));
    const RawValue value = ReadValue(row.Name);
    EXPECT_EQ(value.Type, static_cast<DWORD>(REG_SZ));
    // Compares whole bytes, not text, so a missing NUL fails: "512" must lie there as 8 bytes.
    EXPECT_EQ(value.Data, Sz(row.Name, row.Text).Data);
  }
  const RawValue session = ReadValue(L"Session");
  EXPECT_EQ(session.Type, static_cast<DWORD>(REG_BINARY));
  const std::string sessionBytes(session.Data.begin(), session.Data.end());
  // The plain text must not be readable in the stored bytes; opening them below shows that it is
  // nevertheless the same session.
  EXPECT_EQ(sessionBytes.find("token:"), std::string::npos);
  EXPECT_EQ(platform::UnprotectData(sessionBytes), "token:1234567890abcdef");

  SettingsFields loaded = FieldsBefore();
  EXPECT_EQ(Load(loaded), "1.6.2");
  ExpectFields(loaded, SomeFields());
}

TEST_F(RegistryStoreTest, EmptyFieldsSaveAsTheNulAloneAndAnEmptySessionAsProtectedData) {
  SettingsFields empty;
  // Session is not set here because it is empty by default; these fields are blanked explicitly so
  // that no default gets saved in their place.
  empty.Login = empty.Java = empty.RMin = empty.RMax = "";
  Save(empty, "");
  EXPECT_EQ(ReadValue(L"Login").Data, Sz(L"Login", L"").Data);
  EXPECT_EQ(ReadValue(L"Login").Data.size(), sizeof(wchar_t));
  // Protected like any other text: a blob of the system's that opens to nothing.
  const RawValue session = ReadValue(L"Session");
  EXPECT_EQ(session.Type, static_cast<DWORD>(REG_BINARY));
  EXPECT_FALSE(session.Data.empty());
  EXPECT_EQ(platform::UnprotectData(std::string(session.Data.begin(), session.Data.end())), "");

  SettingsFields loaded = FieldsBefore();
  EXPECT_EQ(Load(loaded), "");
  ExpectFields(loaded, empty);

  // Settings stored earlier may hold an empty session as a value of no bytes at all.
  WriteValues({Sz(L"Login", L"L"), Binary(L"Session", "")});
  // Filled again, so that the empty session below comes from the value of no bytes and not from
  // the load before.
  loaded = FieldsBefore();
  SavedSettings().Load(loaded);
  EXPECT_EQ(loaded.Login, "L");
  EXPECT_EQ(loaded.Session, "");
}

TEST_F(RegistryStoreTest, PlainSessionIsProtectedByTheNextSaveAndOtherValuesStay) {
  // The last two values are not among the seven that a save writes. One is a text and one a
  // number, to show that a save keeps both whatever their type.
  WriteValues({Sz(L"Login", L"L"), Sz(L"Session", L"plain-token-42"),
               Sz(L"GameFilesBaseUrl", L"http://127.0.0.1:8080/files/"), Dword(L"Window", 3)});
  SettingsFields fields;
  SavedSettings().Load(fields);
  // The rest saves this session again, so going on without it would prove nothing.
  ASSERT_EQ(fields.Session, "plain-token-42");
  EXPECT_EQ(Extra("GameFilesBaseUrl"), "http://127.0.0.1:8080/files/");
  // A value of the wrong type gives the error's text here, not "(absent)" as a missing one does.
  EXPECT_EQ(Extra("Window"), InvalidDataTypeText("Window"));

  Save(fields, "");
  // The same value changes from REG_SZ to REG_BINARY, so no plain copy stays beside the protected
  // one.
  EXPECT_EQ(ReadValue(L"Session").Type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(ReadValue(L"GameFilesBaseUrl").Data,
            Sz(L"GameFilesBaseUrl", L"http://127.0.0.1:8080/files/").Data);
  EXPECT_EQ(ReadValue(L"Window").Data, Dword(L"Window", 3).Data);
  SettingsFields loaded = FieldsBefore();
  SavedSettings().Load(loaded);
  EXPECT_EQ(loaded.Session, "plain-token-42");
}

TEST_F(RegistryStoreTest, SessionOfAnEightBitReleaseInTheAnsiCodePageLoadsAsText) {
  // "café" in Windows-1252, the ANSI code page of an English system; what the system's code
  // page makes of these bytes is what the user typed into an 8-bit release.
  const std::string ansi = "caf\xe9";
  wchar_t typed[8] = {};
  // The expected text comes from the system's own conversion, so the test does not depend on code
  // page 1252. The length 4 leaves out the NUL, and so does the result: under 1252 it is 4
  // characters, which are 5 bytes in UTF-8.
  const int typedLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), 4, typed, 8);
  ASSERT_GT(typedLength, 0);
  WriteValues({Binary(L"Session", ProtectedByAnEightBitRelease(ansi))});
  SettingsFields fields;
  SavedSettings().Load(fields);
  EXPECT_EQ(fields.Session, Utf8(std::wstring_view(typed, typedLength)));
  // A lone E9 at the end is not valid UTF-8, so the bytes must not come through unconverted.
  EXPECT_NE(fields.Session, ansi);

  // UTF-8, as this program protects it, is taken as it is.
  WriteValues({Binary(L"Session", ProtectedByAnEightBitRelease("Игрок"))});
  SavedSettings().Load(fields);
  EXPECT_EQ(fields.Session, "Игрок");
}

TEST(DataProtectionTest, RoundTripsForTheUserAndRefusesChangedOrCutBytes) {
  const std::string secret = "token:1234567890abcdef, Игрок";
  const std::string sealed = platform::ProtectData(secret);
  EXPECT_EQ(sealed.find("token:"), std::string::npos);
  EXPECT_EQ(platform::UnprotectData(sealed), secret);
  // Protected empty text opens to an empty string; the unprotected empty input further down gives
  // nullopt. Callers can tell the two apart.
  EXPECT_EQ(platform::UnprotectData(platform::ProtectData("")), "");

  // The header of the protected form is not all checked (Wine accepts changes there); the end
  // is the sealed data itself.
  for (const std::size_t fromEnd : {1u, 8u, 20u}) {
    // A fresh copy each round, so exactly one bit differs from the sealed bytes.
    std::string changed = sealed;
    // Counts from the end, 1 being the last byte; flipping a bit always changes the byte, which
    // writing a fixed value might not.
    changed[changed.size() - fromEnd] ^= 0x01;
    EXPECT_EQ(platform::UnprotectData(changed), std::nullopt) << fromEnd << " from the end";
  }
  EXPECT_EQ(platform::UnprotectData(sealed.substr(0, sealed.size() - 1)), std::nullopt);
  EXPECT_EQ(platform::UnprotectData(""), std::nullopt);
  EXPECT_EQ(platform::UnprotectData("not protected at all"), std::nullopt);
}

}  // namespace
