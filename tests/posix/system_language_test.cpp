// The reasons the launcher shows for the system's errors are its own Russian words, whatever the
// user's locale for messages; only an error of no known kind shows the system's own text, with
// its number, and that follows the locale: Russian under a Russian locale where the C library
// has its translations (Debian's libc-l10n), the system's English where it has none.

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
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
// Where Debian keeps what localedef needs to make the locale, and the C library's Russian texts.
constexpr const char* LocaleSource = "/usr/share/i18n/locales/ru_RU";
constexpr const char* RussianLibcTexts = "/usr/share/locale/ru/LC_MESSAGES/libc.mo";

// Takes a Russian locale for the whole program for the scope, the installed one or one made
// into folder, and puts the C locale back afterwards. Why() is empty once it is in place.
class RussianMessages {
 public:
  explicit RussianMessages(const fs::path& folder) {
    if (!fs::exists(RussianLibcTexts)) {
      // Appended piece by piece: the chained + trips GCC 12's false -Wrestrict (GCC bug
      // 105651).
      Why_ = "the C library has no Russian texts (";
      Why_ += RussianLibcTexts;
      Why_ += ", Debian package libc-l10n)";
      return;
    }
    if (std::setlocale(LC_ALL, RussianLocale) != nullptr) return;
    if (!fs::exists(LocaleSource)) {
      Why_ = "no ";
      Why_ += RussianLocale;
      Why_ += " is installed and ";
      Why_ += LocaleSource;
      Why_ += " to make one is missing (Debian package locales)";
      return;
    }
    const fs::path made = folder / RussianLocale;
    const std::string command =
        "localedef -i ru_RU -f UTF-8 '" + made.string() + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
    LocPath_.emplace("LOCPATH", folder.c_str());
    if (std::setlocale(LC_ALL, RussianLocale) == nullptr)
      Why_ = "localedef could not make " + std::string(RussianLocale) + " in " + folder.string();
  }
  ~RussianMessages() { std::setlocale(LC_ALL, "C"); }
  RussianMessages(const RussianMessages&) = delete;
  RussianMessages& operator=(const RussianMessages&) = delete;

  const std::string& Why() const { return Why_; }

 private:
  std::string Why_;
  std::optional<testsupport::EnvironmentGuard> LocPath_;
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
  const RussianMessages russian(scratch.Root());
  if (!russian.Why().empty()) GTEST_SKIP() << "no Russian locale to test with: " << russian.Why();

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
