// The reasons the launcher shows for the system's errors are its own Russian words, whatever the
// user's locale for messages; only an error of no known kind shows the system's own text, with
// its number, and that follows the locale: Russian under a Russian locale where the C library
// has its translations (Debian's libc-l10n), the system's English where it has none.

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <string>

#include "download/DownloadTexts.h"
#include "download/HttpClient.h"
#include "platform/AtomicFileWriter.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* RussianLocale = "ru_RU.UTF-8";
// The C library's Russian texts (Debian package libc-l10n).
constexpr const char* RussianLibcTexts = "/usr/share/locale/ru/LC_MESSAGES/libc.mo";

// Takes the Russian locale that the build made into KV_LOCALES for the whole program for the
// scope, and puts the C locale back afterwards.
class RussianMessages {
 public:
  RussianMessages() : LocPath_("LOCPATH", KV_LOCALES) {}
  ~RussianMessages() { std::setlocale(LC_ALL, "C"); }
  RussianMessages(const RussianMessages&) = delete;
  RussianMessages& operator=(const RussianMessages&) = delete;

  // Empty once the locale is in place, else why not. Appended piece by piece: the chained +
  // trips GCC 12's false -Warray-bounds and -Wrestrict (GCC bug 105651).
  std::string Take() const {
    std::string why;
    if (!fs::exists(RussianLibcTexts)) {
      why = "the C library has no Russian texts (";
      why += RussianLibcTexts;
      why += ", Debian package libc-l10n)";
    } else if (std::setlocale(LC_ALL, RussianLocale) == nullptr) {
      why = RussianLocale;
      why += " is not in ";
      why += KV_LOCALES;
      why += ", which the build makes";
    }
    return why;
  }

 private:
  testsupport::EnvironmentGuard LocPath_;
};

std::string ConnectionRefusedText() {
  std::uint16_t port;
  {
    ScriptedHttpServer gone;
    port = gone.Port();
  }
  return testsupport::ErrorOf([&] {
    HttpClient client;
    client.Get("http://127.0.0.1:" + std::to_string(port) + "/1.6.2.jar", [](std::string_view) {});
  });
}

}  // namespace

TEST(SystemLanguage, OnlyAnUnknownErrorShowsTheSystemsRussianUnderARussianLocale) {
  testsupport::ScratchFolder scratch;
  const RussianMessages russian;
  ASSERT_EQ(russian.Take(), "");

  EXPECT_EQ(platform::SystemErrorText(EPROTO), "ошибка протокола (системная ошибка 71)");
  EXPECT_EQ(platform::SystemErrorText(ENOSPC),
            platform::SystemFaultReason(platform::SystemFault::NoSpace));
  EXPECT_NE(ConnectionRefusedText().find(RefusedReason), std::string::npos)
      << ConnectionRefusedText();
  const std::string missing = testsupport::TextOf(scratch.Root() / "missing" / "1.6.2.jar");
  EXPECT_EQ(testsupport::ErrorOf([&] { platform::WriteFileAtomically(missing, "client"); }),
            platform::WriteFailedText(
                missing, platform::SystemFaultReason(platform::SystemFault::NotFound)));
}

TEST(SystemLanguage, KnownErrorsReadInRussianWithoutATranslation) {
  // C.UTF-8 has no translation of its own: only an unknown error shows the C library's English.
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  EXPECT_EQ(platform::SystemErrorText(ENOSPC),
            platform::SystemFaultReason(platform::SystemFault::NoSpace));
  EXPECT_NE(ConnectionRefusedText().find(RefusedReason), std::string::npos)
      << ConnectionRefusedText();
  EXPECT_EQ(platform::SystemErrorText(EPROTO), "protocol error (системная ошибка 71)");
  std::setlocale(LC_ALL, "C");
}
