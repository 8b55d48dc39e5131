// What the player reads when a file cannot be written or the game cannot be started: each
// failure made to happen as it would in a run, and the reason it gives, the launcher's own
// Russian words for the kind of the system's error, whatever the system's language. What a
// server or a file's check makes the player read is held where those are tested:
// tests/http_client_test.cpp and tests/file_check_test.cpp. The words come from the tables of
// the layers, which tests/texts_test.cpp holds to the letter.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "launch/LaunchCommand.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "platform/PlatformTexts.h"
#include "tests/TestSupport.h"

#ifdef _WIN32
#include <windows.h>
#endif

using testsupport::ErrorOf;

namespace {

using platform::SystemFault;

std::string ReasonOf(SystemFault fault) { return platform::SystemFaultReason(fault); }

#ifdef _WIN32
// The error of use on file name in folder while another handle holds the file open, sharing it
// only as share allows.
std::string HoldingFile(const std::string& folder, const std::string& name, DWORD share,
                        const std::function<void(const std::string& path)>& use) {
  const std::string path = folder + platform::PathSeparator + name;
  testsupport::WriteFile(testsupport::PathOf(path), "old");
  const HANDLE held = CreateFileW(testsupport::PathOf(path).c_str(), GENERIC_READ, share, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(held, INVALID_HANDLE_VALUE) << path;
  const std::string error = ErrorOf([&] { use(path); });
  CloseHandle(held);
  return error;
}
#endif

struct Failure {
  const char* Name;
  std::function<std::string()> Happen;  // makes the failure and gives its message
  std::string Reason;                   // what the player reads
};

}  // namespace

TEST(FailureTexts, EveryFailureReadsInRussianWithItsFigures) {
  testsupport::ScratchFolder scratch;
  const std::string gameDir = scratch / ".minecraft";
  testsupport::WriteFile(testsupport::PathOf(gameDir) / "placeholder");
  const std::string missingFolder = scratch / "missing";
  const std::string javaFolder = scratch / "no-java/bin";

  const std::vector<Failure> failures = {
      // The disk fills up through the file system's fault switch, with the system's own error.
      {"full disk",
       [&] {
         const testsupport::WriteFaultGuard full({.DiskFullAfter = 100});
         return ErrorOf([&] {
           platform::WriteFileAtomically(gameDir + platform::PathSeparator + "1.6.2.jar",
                                         std::string(1000, 'c'));
         });
       },
       platform::WriteFailedText(gameDir + platform::PathSeparator + "1.6.2.jar",
                                 ReasonOf(SystemFault::NoSpace))},
      {"folder that is not there",
       [&] {
         return ErrorOf([&] {
           platform::WriteFileAtomically(missingFolder + platform::PathSeparator + "1.6.2.jar",
                                         "client");
         });
       },
       platform::WriteFailedText(missingFolder + platform::PathSeparator + "1.6.2.jar",
                                 ReasonOf(SystemFault::NotFound))},
#ifdef _WIN32
      // The game holds its files open while it runs. Windows refuses to replace such a file
      // as access denied, whose reason names the game; reading one held for the holder alone
      // is a sharing violation, the file busy.
      {"file the game holds, replaced",
       [&] {
         return HoldingFile(gameDir, "held.jar", FILE_SHARE_READ, [](const std::string& path) {
           platform::WriteFileAtomically(path, "new");
         });
       },
       platform::WriteFailedText(gameDir + platform::PathSeparator + "held.jar",
                                 ReasonOf(SystemFault::AccessDenied))},
      {"file the game holds, read",
       [&] {
         return HoldingFile(gameDir, "natives.jar", 0,
                            [](const std::string& path) { platform::FileReader reader(path); });
       },
       platform::ReadFailedText(gameDir + platform::PathSeparator + "natives.jar",
                                ReasonOf(SystemFault::FileBusy))},
#endif
      {"launch",
       [&] {
         return ErrorOf([&] {
           LaunchGame(gameDir, javaFolder, "1024", "1024", "", "1.6.2", "", LaunchMode::Normal);
         });
       },
       LaunchFailedText(ProgramPath(javaFolder, LaunchMode::Normal), "",
                        ReasonOf(SystemFault::NotFound))},
  };
  for (const Failure& failure : failures) {
    const std::string text = failure.Happen();
    EXPECT_EQ(text, failure.Reason) << failure.Name;
    // Paths aside, no word of the system's English.
    const std::string reason = text.substr(text.rfind(':') + 1);
    EXPECT_EQ(testsupport::EnglishWordsOf(reason), std::vector<std::string>{})
        << failure.Name << ": " << text;
  }
}

TEST(FailureTexts, CountsOfBytesTakeTheirRussianForm) {
  for (const auto& [count, text] :
       std::vector<std::pair<std::uint64_t, std::string>>{{0, "0 байт"},
                                                          {1, "1 байт"},
                                                          {2, "2 байта"},
                                                          {4, "4 байта"},
                                                          {5, "5 байт"},
                                                          {11, "11 байт"},
                                                          {12, "12 байт"},
                                                          {14, "14 байт"},
                                                          {21, "21 байт"},
                                                          {22, "22 байта"},
                                                          {112, "112 байт"},
                                                          {189285, "189 285 байт"},
                                                          {74953, "74 953 байта"}})
    EXPECT_EQ(platform::BytesText(count), text);
}
