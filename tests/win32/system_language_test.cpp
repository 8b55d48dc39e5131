// The system's own words in the reasons the launcher shows follow the user's display language.
// The program runs with a Russian locale of its own (tests/CMakeLists.txt): under Wine the
// display language comes from the Unix locale, and Wine has Russian texts for most errors.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "download/DownloadTexts.h"
#include "download/HttpClient.h"
#include "platform/AtomicFileWriter.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestSupport.h"
#include "tests/win32/Win32TestSupport.h"

namespace {

// The system's English text for an error, whatever the user's language.
std::string EnglishText(DWORD error) {
  wchar_t buffer[512] = {};
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer, 512, nullptr);
  while (length > 0 &&
         (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' || buffer[length - 1] == L' '))
    --length;
  return testsupport::win32::Utf8(std::wstring_view(buffer, length));
}

// True when text begins with a Cyrillic letter (U+0400 to U+04FF: D0 or D1 in UTF-8).
bool StartsCyrillic(const std::string& text) {
  return !text.empty() && (static_cast<unsigned char>(text[0]) == 0xD0 ||
                           static_cast<unsigned char>(text[0]) == 0xD1);
}

}  // namespace

TEST(SystemLanguage, SystemReasonsReadInTheUsersLanguage) {
  ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_RUSSIAN)
      << "the display language is not Russian: under Wine it comes from the Unix locale, "
         "ru_RU.UTF-8, which the build makes into its folder with localedef (tests/CMakeLists.txt)";

  for (const DWORD error : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_PATH_NOT_FOUND},
                            DWORD{ERROR_DISK_FULL}, DWORD{WSAECONNREFUSED}}) {
    const std::string text = platform::SystemErrorText(static_cast<int>(error));
    EXPECT_TRUE(StartsCyrillic(text)) << error << ": " << text;
    EXPECT_NE(text, EnglishText(error)) << error;
  }

  // As the player reads them: a server nobody listens at, a folder that is not there.
  std::uint16_t port;
  {
    ScriptedHttpServer gone;
    port = gone.Port();
  }
  const std::string refused = testsupport::ErrorOf([&] {
    HttpClient client;
    client.Get("http://127.0.0.1:" + std::to_string(port) + "/1.6.2.jar", [](std::string_view) {});
  });
  EXPECT_EQ(refused, ConnectFailedText("127.0.0.1:" + std::to_string(port),
                                       platform::SystemErrorText(WSAECONNREFUSED)));

  testsupport::ScratchFolder scratch;
  const std::string missing = scratch / "missing/1.6.2.jar";
  EXPECT_EQ(testsupport::ErrorOf([&] { platform::WriteFileAtomically(missing, "client"); }),
            platform::WriteFailedText(missing, platform::SystemErrorText(ERROR_PATH_NOT_FOUND)));
}
