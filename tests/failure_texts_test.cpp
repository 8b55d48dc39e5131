// What the player reads when a file cannot be written or the game cannot be started: each
// failure made to happen as it would in a run, and the reason it gives, in the window's
// language with the system's own words (platform::SystemErrorText), which are what the system
// says in the user's language; that they follow it is the concern of the system language
// tests. What a server or a file's check makes the player read is held where those are tested:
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
#include "platform/Folders.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"
#include "tests/TestSupport.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

using testsupport::ErrorOf;

namespace {

// The system's numbers for a full disk and for a folder that is not there.
#ifdef _WIN32
constexpr int DiskFull = ERROR_DISK_FULL;
constexpr int NoSuchFolder = ERROR_PATH_NOT_FOUND;
#else
constexpr int DiskFull = ENOSPC;
constexpr int NoSuchFolder = ENOENT;
#endif

std::string SystemText(int error) { return platform::SystemErrorText(error); }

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
                                 SystemText(DiskFull))},
      {"folder that is not there",
       [&] {
         return ErrorOf([&] {
           platform::WriteFileAtomically(missingFolder + platform::PathSeparator + "1.6.2.jar",
                                         "client");
         });
       },
       platform::WriteFailedText(missingFolder + platform::PathSeparator + "1.6.2.jar",
                                 SystemText(NoSuchFolder))},
      {"launch",
       [&] {
         return ErrorOf([&] {
           LaunchGame(gameDir, javaFolder, "1024", "1024", "", "1.6.2", "", LaunchMode::Normal);
         });
       },
       LaunchFailedText(ProgramPath(javaFolder, LaunchMode::Normal), "", SystemText(NoSuchFolder))},
  };
  for (const Failure& failure : failures)
    EXPECT_EQ(failure.Happen(), failure.Reason) << failure.Name;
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
