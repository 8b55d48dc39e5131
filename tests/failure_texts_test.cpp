// What the player reads when a download or a launch fails: each failure made to happen as it
// would in a run, and the reason it gives, in the window's language with its figures. The
// system's own words (platform::SystemErrorText) are what the system says in the user's
// language; that they follow it is the concern of the system language tests. The words come
// from the tables of the layers, which tests/texts_test.cpp holds to the letter.

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "download/DownloadTexts.h"
#include "download/FileCheck.h"
#include "download/HttpClient.h"
#include "download/Manifest.h"
#include "launch/LaunchCommand.h"
#include "platform/AtomicFileWriter.h"
#include "platform/Folders.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestSupport.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

using namespace std::chrono_literals;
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

std::string ServerOf(const ScriptedHttpServer& server) {
  return "127.0.0.1:" + std::to_string(server.Port());
}

// What one fetched file's check says of body.
std::string CheckOf(int index, const FileCheck& check, const std::string& gameDir,
                    const std::string& body) {
  return ErrorOf([&] {
    FileVerifier verifier(index, check, gameDir, "1.6.2");
    verifier.Received(body);
    verifier.Verify();
  });
}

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
  // A natives archive in the game folder that is a web page, as a misdirected server sends.
  const std::string jinputArchive = GameFileLocalPath(JinputNativesArchive, gameDir, "1.6.2");
  testsupport::WriteFile(testsupport::PathOf(jinputArchive), "<html>Moved</html>");

  ScriptedHttpServer failing([](const RecordedRequest&) {
    return ScriptedReply{HttpAnswer(500, "Internal Server Error", "")};
  });
  ScriptedHttpServer closing([](const RecordedRequest&) {
    return ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: 189285\r\n\r\nthe start",
                         ScriptedReply::Then::Close};
  });
  ScriptedHttpServer silent([](const RecordedRequest&) {
    return ScriptedReply{"", ScriptedReply::Then::Stall};
  });
  std::uint16_t gonePort;
  {
    ScriptedHttpServer gone;
    gonePort = gone.Port();
  }
  const auto get = [](const std::string& url) {
    return ErrorOf([&] {
      HttpClient client({.Connect = 5s, .Receive = 200ms});
      client.Get(url, [](std::string_view) {});
    });
  };

  FileCheck sized;
  sized.Size = 189285;
  FileCheck summed;
  summed.Sha1Sum = platform::Sha1Of("the published bytes");
  const std::string missingFolder = scratch / "missing";
  const std::string javaFolder = scratch / "no-java/bin";

  const std::vector<Failure> failures = {
      {"server status", [&] { return get(failing.Url("/gson-2.2.2.jar")); },
       StatusRefusedText(500, "Internal Server Error")},
      {"refused connection",
       [&] { return get("http://127.0.0.1:" + std::to_string(gonePort) + "/gson-2.2.2.jar"); },
       ConnectFailedText(
           "127.0.0.1:" + std::to_string(gonePort),
           SystemText(boost::asio::error::make_error_code(boost::asio::error::connection_refused)
                          .value()))},
      {"closed early", [&] { return get(closing.Url("/gson-2.2.2.jar")); },
       AnswerFailedText(ServerOf(closing), ClosedEarlyReason)},
      {"time-out", [&] { return get(silent.Url("/gson-2.2.2.jar")); },
       AnswerFailedText(ServerOf(silent), TimedOutReason)},
      {"server unknown", [&] { return get("http://files.kestorin.invalid/gson-2.2.2.jar"); },
       ServerNotFoundText("files.kestorin.invalid", NameNotFoundReason)},
      {"size", [&] { return CheckOf(1, sized, gameDir, std::string(189000, 'g')); },
       SizeDiffersText(189'285, 189'000)},
      {"size, more than expected",
       [&] {
         FileCheck check;
         check.Size = 74953;
         return CheckOf(0, check, gameDir, std::string(75000, 'a'));
       },
       SizeExceededText(74'953)},
      {"sum", [&] { return CheckOf(3, summed, gameDir, "other bytes"); },
       Sha1DiffersText(platform::Sha1Hex(platform::Sha1Of("the published bytes")),
                       platform::Sha1Hex(platform::Sha1Of("other bytes")))},
      {"damaged archive",
       [&] {
         FileCheck native;
         native.ArchiveIndex = JinputNativesArchive;
         return CheckOf(NativesFirstIndex, native, gameDir, "native");
       },
       ArchiveDamagedText(GameFileLogName(JinputNativesArchive), NoZipDirectoryReason)},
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
                                                          {189285, "189285 байт"},
                                                          {74953, "74953 байта"}})
    EXPECT_EQ(platform::BytesText(count), text);
}
