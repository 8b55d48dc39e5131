// The reasons the launcher shows for the system's errors are its own words; only an error of no
// known kind shows the system's own text, with its number, and that follows the user's display
// language. The program runs with a Russian locale of its own (tests/CMakeLists.txt): under Wine
// the display language comes from the Unix locale, and Wine has Russian texts for most errors.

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

// True when text begins with a small Cyrillic letter (U+0430 to U+044F and ё: D0 B0 to D1 91 in
// UTF-8).
bool StartsSmallCyrillic(const std::string& text) {
  if (text.size() < 2) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  return (first == 0xD0 && second >= 0xB0) || (first == 0xD1 && second <= 0x91);
}

}  // namespace

TEST(SystemLanguage, OnlyAnUnknownErrorShowsTheSystemsTextInTheUsersLanguage) {
  ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_RUSSIAN)
      << "the display language is not Russian: under Wine it comes from the Unix locale, "
         "ru_RU.UTF-8, which the build makes into its folder with localedef (tests/CMakeLists.txt)";

  // Errors of no kind the launcher knows.
  for (const DWORD error : {DWORD{ERROR_INVALID_PARAMETER}, DWORD{ERROR_INVALID_NAME}}) {
    const std::string text = platform::SystemErrorText(static_cast<int>(error));
    EXPECT_TRUE(StartsSmallCyrillic(text)) << error << ": " << text;
    EXPECT_TRUE(
        text.ends_with(" (" + platform::SystemErrorNumberText(static_cast<long>(error)) + ")"))
        << text;
    EXPECT_EQ(text.find(EnglishText(error)), std::string::npos) << error;
  }
  EXPECT_EQ(platform::SystemErrorText(ERROR_DISK_FULL),
            platform::SystemFaultReason(platform::SystemFault::NoSpace));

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
  EXPECT_EQ(refused, ConnectFailedText("127.0.0.1:" + std::to_string(port), RefusedReason));

  testsupport::ScratchFolder scratch;
  const std::string missing = scratch / "missing/1.6.2.jar";
  EXPECT_EQ(testsupport::ErrorOf([&] { platform::WriteFileAtomically(missing, "client"); }),
            platform::WriteFailedText(
                missing, platform::SystemFaultReason(platform::SystemFault::NotFound)));
}
