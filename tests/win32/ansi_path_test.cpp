// The form of a path that a program of the older kind reads: one that reads its command line
// and opens files in the ANSI code page, where a letter the code page lacks becomes "?".

#include "platform/win32/AnsiPath.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/Process.h"
#include "tests/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

using platform::win32::AnsiPathSystem;
using platform::win32::AnsiReadablePath;
using platform::win32::FirstUnfitPart;
using platform::win32::FitsCodePage;
using testsupport::win32::Utf8;
using testsupport::win32::Wide;
namespace fs = std::filesystem;

constexpr unsigned Western = 1252, Cyrillic = 1251, Utf8CodePage = 65001;

TEST(AnsiPath, FitsWhenEveryLetterHasAPlaceOfItsOwnInTheCodePage) {
  struct Row {
    std::wstring Text;
    unsigned CodePage;
    bool Fits;
  };
  const std::vector<Row> rows{
      {L"C:\\Users\\User\\AppData", Western, true},
      {L"C:\\Users\\Иван", Western, false},
      {L"C:\\Users\\Иван", Cyrillic, true},
      {L"C:\\Users\\Zoë", Western, true},
      {L"C:\\Users\\Zoë", Cyrillic, false},
      // 1252 would write "o" for it by best fit: the program would open another folder.
      {L"C:\\Users\\Gábor Erdős", Western, false},
      // Older programs misread every letter beyond ASCII under the UTF-8 code page.
      {L"C:\\Users\\Zoë", Utf8CodePage, false},
      {L"C:\\Users\\User", Utf8CodePage, true},
      {L"", Western, true},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FitsCodePage(row.Text, row.CodePage), row.Fits)
        << Utf8(row.Text) << " in " << row.CodePage;
}

// A system that knows the short names of a few paths only; what it does not know does not exist.
AnsiPathSystem SystemWith(unsigned codePage, std::map<std::wstring, std::wstring> shortNames) {
  return {codePage, [shortNames](const std::wstring& path) -> std::optional<std::wstring> {
            const auto found = shortNames.find(path);
            if (found == shortNames.end()) return std::nullopt;
            return found->second;
          }};
}

TEST(AnsiPath, APathThatDoesNotFitGoesInItsShortForm) {
  const std::wstring home = L"C:\\Users\\Иван";
  const AnsiPathSystem system = SystemWith(
      Western,
      {{home, L"C:\\Users\\7B2F~1"}, {home + L"\\.minecraft", L"C:\\Users\\7B2F~1\\MINECR~1"}});
  struct Row {
    std::wstring Path;
    std::optional<std::wstring> Readable;
  };
  const std::vector<Row> rows{
      // Fits: as it is, whether it exists or not.
      {L"C:\\Users\\User\\.minecraft", L"C:\\Users\\User\\.minecraft"},
      {home + L"\\.minecraft", L"C:\\Users\\7B2F~1\\MINECR~1"},
      // Not there yet (the natives folder before the first download): the part that is, in
      // short, and the rest as it is.
      {home + L"\\.minecraft\\versions\\1.6.2\\1.6.2-natives",
       L"C:\\Users\\7B2F~1\\MINECR~1\\versions\\1.6.2\\1.6.2-natives"},
      // The rest has letters the code page lacks too.
      {home + L"\\.minecraft\\versions\\Сборка", std::nullopt},
      // Nothing of it exists.
      {L"D:\\Игры\\.minecraft", std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(AnsiReadablePath(row.Path, system), row.Readable) << Utf8(row.Path);
}

TEST(AnsiPath, ADriveWithoutShortNamesLeavesNoFormThatFits) {
  // Where short names are off, the system gives the long name back.
  const std::wstring home = L"C:\\Users\\Иван";
  EXPECT_EQ(AnsiReadablePath(home + L"\\.minecraft", SystemWith(Western, {{home, home}})),
            std::nullopt);
  // Under the UTF-8 code page a short form is the way too.
  EXPECT_EQ(AnsiReadablePath(L"C:\\Users\\Zoë",
                             SystemWith(Utf8CodePage, {{L"C:\\Users\\Zoë", L"C:\\Users\\ZOE~1"}})),
            L"C:\\Users\\ZOE~1");
}

TEST(AnsiPath, TheFolderAtFaultIsThePathUpToItsFirstNameThatDoesNotFit) {
  EXPECT_EQ(FirstUnfitPart(L"C:\\Users\\Иван\\AppData\\Roaming\\.minecraft", Western),
            L"C:\\Users\\Иван");
  EXPECT_EQ(FirstUnfitPart(L"C:\\Games\\.minecraft\\versions\\Сборка\\Сборка.jar", Western),
            L"C:\\Games\\.minecraft\\versions\\Сборка");
  EXPECT_EQ(FirstUnfitPart(L"C:\\Games\\игра.jar", Western), L"C:\\Games\\игра.jar");
}

// This system, as Wine makes it under the test's locale (code page 1252): a Cyrillic folder
// reaches the program as a path that fits, and that path is the same folder.
TEST(AnsiPath, ThisSystemGivesACyrillicFolderAFormThatNamesTheSameFolder) {
  testsupport::ScratchFolder scratch;
  const std::string folder = scratch / "Иван/.minecraft";
  fs::create_directories(testsupport::PathOf(folder));
  const std::string natives = folder + "\\versions\\1.6.2\\1.6.2-natives";

  ASSERT_EQ(GetACP(), Western);
  for (const std::string& path : {folder, natives}) {
    const std::string readable = platform::PathForStartedProgram(path);
    SCOPED_TRACE(readable);
    EXPECT_TRUE(FitsCodePage(Wide(readable), Western));
    // The same path, named in the code page as the program names it.
    const std::string shortFolder =
        readable.substr(0, readable.size() - (path.size() - folder.size()));
    EXPECT_TRUE(fs::equivalent(fs::path(Wide(shortFolder)), testsupport::PathOf(folder)));
    EXPECT_TRUE(readable.ends_with(path.substr(folder.size())));
  }
  const std::string plain = scratch / "Program Files/Java";
  EXPECT_EQ(platform::PathForStartedProgram(plain), plain);
}

}  // namespace
