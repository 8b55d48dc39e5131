// The download worker against two scripted servers on loopback (the game-file server and the
// natives server), with a fake window and a UI loop of the test's own: what reaches the
// window, what lands on disk, what goes over the wire, and what happens to a file that is not
// the one expected. The servers hold a stand-in set of the game files, with real natives
// archives; each run checks against that set's sums, as it would against the published ones.

#include "download/TDownload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "download/CommitQueue.h"
#include "download/DownloadTexts.h"
#include "download/FileCheck.h"
#include "download/HttpUrl.h"
#include "download/Manifest.h"
#include "game/GameFolderLayout.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileLock.h"
#include "platform/LauncherError.h"
#include "platform/PlatformTexts.h"
#include "platform/SystemError.h"
#include "tests/PlainUiThread.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestGameFiles.h"
#include "tests/TestSupport.h"
#include "tests/TestZip.h"
#include "thread/HandOff.h"
#include "thread/ThreadTexts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>

#include "tests/posix/PosixTestSupport.h"
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Box {
  std::string Text, Caption;
  MessageIcon Icon;
};

// Records everything the worker does to the window, in order.
class FakeWindow : public DownloadWindow {
 public:
  std::vector<std::string> Log;
  std::vector<int> Bars;                  // every position the bar was set to
  std::string Counter{EmptyCounterText};  // the window's text at creation
  std::vector<Box> Boxes;
  std::vector<std::string> Events;   // "log", "box", "ended" in call order
  std::optional<DownloadEnd> Ended;  // how the run said it ended
  std::function<void()> WhileBoxIsOpen;
  std::function<void(const std::string&)> OnLogLine;  // while the worker waits

  void AppendLogLine(const std::string& line) override {
    Log.push_back(line);
    Events.push_back("log");
    if (OnLogLine) OnLogLine(line);
  }
  void SetProgressPosition(int percent) override { Bars.push_back(percent); }
  void SetCounterText(const std::string& text) override { Counter = text; }
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    Boxes.push_back({text, caption, icon});
    Events.push_back("box");
    if (WhileBoxIsOpen) WhileBoxIsOpen();
  }
  void DownloadEnded(DownloadEnd end) override {
    if (Ended) ADD_FAILURE() << "a run ends once";
    Ended = end;
    Events.push_back("ended");
  }
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

using testfiles::NativesFetched;
using testsupport::FilesBelow;

// How many entries this system's list fetches from a server.
int FetchedCount() {
  int count = 0;
  for (int i = 0; i < GameFilesCount; ++i) count += IsUnpacked(i) ? 0 : 1;
  return count;
}

// The request target of a fetched entry, where the test's servers keep it; for an unpacked
// one, a name no server is asked for.
std::string Target(int index) {
  if (IsUnpacked(index)) return "/unpacked/" + std::string(GameFileLogName(index));
  return testfiles::ServerTarget(index);
}

// The entry of this system's list with that log name.
int IndexOf(std::string_view logName) {
  for (int i = 0; i < GameFilesCount; ++i)
    if (GameFileLogName(i) == logName) return i;
  throw std::logic_error(std::string(logName) + " is not in the list");
}

// What the log shows for entry index once it is in place.
std::string LineOf(int index) {
  return (IsUnpacked(index) ? UnpackedLinePrefix : LogLinePrefix) +
         std::string(GameFileLogName(index));
}

// The servers' files (and, for an unpacked native library, what its archive holds): the natives
// archives real zip archives of the native libraries, every other file BodyFor its target.
std::array<std::string, GameFilesCount> StandInFiles() {
  std::array<std::string, GameFilesCount> files;
  for (int i = 0; i < GameFilesCount; ++i)
    if (!testfiles::IsNativesArchive(i)) files[i] = BodyFor(Target(i));
  for (int i = 0; i < GameFilesCount; ++i)
    if (testfiles::IsNativesArchive(i))
      files[i] = testfiles::NativesArchive(i, [&](int native) { return files[native]; });
  return files;
}

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    GameDir = Scratch.Root() / ".minecraft";
    fs::create_directory(GameDir);
    SetServed(StandInFiles());
    // The build's checks are what a job made without its own takes.
    PublishedChecks = GameFileChecks;
  }

  // What the servers hold from now on, and the checks of the runs that follow.
  void SetServed(const std::array<std::string, GameFilesCount>& files) {
    Served = files;
    for (int i = 0; i < GameFilesCount; ++i) Checks[i] = testfiles::CheckOf(i, Served[i]);
  }

  // Answers a request for an entry with its file, anything else with 404.
  ScriptedReply ServeGameFiles(const RecordedRequest& request) const {
    for (int i = 0; i < GameFilesCount; ++i)
      if (!IsUnpacked(i) && request.Target == Target(i)) return {OkAnswer(Served[i])};
    return {HttpAnswer(404, "Not Found", "")};
  }

  DownloadJob Job(const std::string& version) {
    DownloadJob job;
    job.GameDir = testsupport::TextOf(GameDir);
    job.Version = version;
    job.Settings = DownloadSettings{Files.Url("/Minecraft.Download/"),
                                    Natives.Url("/Snapshots/natives/"), Checks};
    job.Timeouts = Timeouts;
    return job;
  }

  // A job whose settings name no checks of their own, as the window makes it with nothing in
  // the settings: it takes the build's.
  DownloadJob JobAsTheWindowMakesIt() {
    DownloadJob job;
    job.GameDir = testsupport::TextOf(GameDir);
    job.Version = "1.6.2";
    job.Settings.GameFilesBaseUrl = Files.Url("/Minecraft.Download/");
    job.Settings.NativesBaseUrl = Natives.Url("/Snapshots/natives/");
    job.Timeouts = Timeouts;
    return job;
  }

  // Starts the worker as the click does and runs the UI thread's part until it has ended.
  // closeAfterLines > 0: the window closes once that many log lines have come.
  void Run(const std::string& version, int closeAfterLines = 0) {
    Run(Job(version), closeAfterLines);
  }

  void Run(DownloadJob job, int closeAfterLines = 0) {
    PlainUiThread ui;
    job.WindowClosed = ui.Get().ClosedToken();
    auto* worker =
        TThread::Create<TDownload>(false, TThreadPriority::Lower, Window, std::move(job));
    const auto closeDeadline = std::chrono::steady_clock::now() + 30s;
    while (TThread::RunningCount() > 0) {
      if (closeAfterLines > 0 && static_cast<int>(Window.Log.size()) >= closeAfterLines &&
          !ui.Get().IsClosed()) {
        ui.Get().Close();
        ClosedAt = std::chrono::steady_clock::now();
      }
      if (std::chrono::steady_clock::now() >= closeDeadline && !ui.Get().IsClosed()) {
        // The test fails, and the worker is stopped and waited for all the same: it must not
        // outlive what this test lent it.
        ADD_FAILURE() << "the worker never ended";
        ui.Get().Close();
      }
      ui.RunPendingOrWait(10ms);
    }
    EndedAt = std::chrono::steady_clock::now();
    worker->WaitFor();
    delete worker;
  }

  fs::path Path(int index, const std::string& version = "1.6.2") const {
    return testsupport::PathOf(GameFileLocalPath(index, testsupport::TextOf(GameDir), version));
  }

  // The run ended at entry failed with the error box, the button usable again, the window
  // left as the last saved file made it, and nothing of entry failed on disk. fetched: the
  // failed entry was asked for (a native library whose archive cannot be read is not).
  // fetchedAhead: the file failed once handed to the saver, so the files the saver may hold
  // after it, and the one after those, may have been asked for meanwhile.
  void ExpectEndedAt(int failed, const std::string& reasonPart,
                     const std::string& version = "1.6.2", bool fetched = true,
                     bool fetchedAhead = false) {
    ASSERT_EQ(Window.Log.size(), static_cast<std::size_t>(failed));
    ASSERT_EQ(Window.Boxes.size(), 1u);
    const Box& box = Window.Boxes[0];
    const std::string prefix = (IsUnpacked(failed) ? UnpackFailedTextPrefix : FailedTextPrefix) +
                               std::string(GameFileLogName(failed)) + "\n";
    EXPECT_TRUE(box.Text.starts_with(prefix)) << box.Text;
    EXPECT_NE(box.Text.find(reasonPart), std::string::npos) << box.Text;
    EXPECT_EQ(box.Caption, platform::ErrorCaption);
    EXPECT_EQ(box.Icon, MessageIcon::Error);
    // A failed run: the window does not collapse, and the button comes back.
    EXPECT_EQ(Window.Ended, DownloadEnd::Failed);
    if (failed == 0) {
      EXPECT_TRUE(Window.Bars.empty());
      EXPECT_EQ(Window.Counter, EmptyCounterText);
    } else {
      EXPECT_EQ(Window.Bars.back(), ProgressPercent(failed - 1));
      EXPECT_EQ(Window.Counter, CounterText(failed - 1));
    }
    std::set<std::string> expected;
    for (int i = 0; i < failed; ++i)
      expected.insert(fs::relative(Path(i, version), GameDir).string());
    EXPECT_EQ(FilesBelow(GameDir), expected);
    // A failed fetch makes no folders either.
    if (failed < NativesFirstIndex) {
      EXPECT_FALSE(fs::exists(Path(failed).parent_path()));
      // Nor is the natives folder left behind, made while this file was on its way to the disk.
      EXPECT_FALSE(
          fs::exists(testsupport::PathOf(NativesFolder(testsupport::TextOf(GameDir), version))));
    }
    // No request after the failed one, or after the one fetched while it failed.
    const int requests = static_cast<int>(Files.Requests().size() + Natives.Requests().size());
    int fetchedBefore = 0;
    for (int i = 0; i < failed; ++i) fetchedBefore += IsUnpacked(i) ? 0 : 1;
    if (fetchedAhead) {
      EXPECT_GE(requests, std::min(fetchedBefore + 1, FetchedCount()));
      EXPECT_LE(requests, fetchedBefore + 1 + static_cast<int>(CommitQueue::MostWaiting));
    } else {
      EXPECT_EQ(requests, fetchedBefore + (fetched ? 1 : 0));
    }
  }

  // A file of an earlier install at entry index's place, which a failure must leave whole.
  void PlaceOldFile(int index) {
    WriteFile(Path(index), "old " + std::string(GameFileLogName(index)));
  }

  // The old file is still there, whole; then it goes, with the folders made for it, so that
  // the game folder shows what the run alone did (and no temporary file hides in it).
  void ExpectOldFileKeptAndTakeItAway(int index) {
    const fs::path path = Path(index);
    EXPECT_EQ(ReadFile(path), "old " + std::string(GameFileLogName(index)));
    fs::remove(path);
    for (fs::path folder = path.parent_path();
         folder != GameDir && fs::is_directory(folder) && fs::is_empty(folder);
         folder = folder.parent_path())
      fs::remove(folder);
  }

  testsupport::ScratchFolder Scratch;
  fs::path GameDir;
  // Declared before the servers, whose threads read them.
  std::array<std::string, GameFilesCount> Served;
  FileChecks Checks;
  FileChecks PublishedChecks;
  HttpTimeouts Timeouts{.Connect = 5s, .Receive = 5s};
  FakeWindow Window;
  // Answers as the script of the test says; by default every entry with its file.
  ScriptedHttpServer::Script FilesScript = [this](const RecordedRequest& r) {
    return ServeGameFiles(r);
  };
  ScriptedHttpServer::Script NativesScript = FilesScript;
  ScriptedHttpServer Files{[this](const RecordedRequest& r) { return FilesScript(r); }};
  ScriptedHttpServer Natives{[this](const RecordedRequest& r) { return NativesScript(r); }};
  std::chrono::steady_clock::time_point ClosedAt, EndedAt;
};

std::string RequestHead(const std::string& target, std::uint16_t port) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
         "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n";
}

}  // namespace

TEST(DownloadProgress, BarAndCounterFollowTheFileNumber) {
  // Windows' 28 files; Linux's 25 steps, where a quarter step rounds up.
  const std::vector<int> percents =
      NativesFetched ? std::vector<int>{0,  4,  7,  11, 15, 19, 22, 26, 30, 33, 37, 41, 44, 48,
                                        52, 56, 59, 63, 67, 70, 74, 78, 81, 85, 89, 93, 96, 100}
                     : std::vector<int>{0,  4,  8,  13, 17, 21, 25, 29, 33, 38, 42, 46, 50,
                                        54, 58, 63, 67, 71, 75, 79, 83, 88, 92, 96, 100};
  ASSERT_EQ(percents.size(), static_cast<std::size_t>(GameFilesCount));
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(ProgressPercent(i), percents[i]) << i;
  const std::string total = NativesFetched ? "28" : "25";
  EXPECT_EQ(EmptyCounterText, "(0/" + total + ")");
  EXPECT_EQ(CounterText(0), "(1/" + total + ")");
  EXPECT_EQ(CounterText(GameFilesCount - 1), "(" + total + "/" + total + ")");
}

TEST_F(Download, CompleteRunSavesAllFilesReportsEachAndCollapsesAfterTheBox) {
  // Present files are fetched again and replaced.
  WriteFile(Path(0), "old argo");
  // The client and its connection are gone by the time the box shows.
  ScriptedHttpServer& lastServer = NativesFetched ? Natives : Files;
  bool releasedBeforeTheBox = false;
  Window.WhileBoxIsOpen = [&] {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (lastServer.ClosedByClient() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    releasedBeforeTheBox = lastServer.ClosedByClient() == 1;
  };
  Run("1.6.2");
  EXPECT_TRUE(releasedBeforeTheBox);

  // On disk: every file at its place with the server's bytes, and nothing else.
  std::set<std::string> expected;
  for (int i = 0; i < GameFilesCount; ++i) {
    EXPECT_TRUE(ReadFile(Path(i)) == Served[i]) << i;
    expected.insert(fs::relative(Path(i), GameDir).string());
  }
  EXPECT_EQ(FilesBelow(GameDir), expected);

  // On the wire: 19 requests on one connection to the file server, then (Windows) 9 on a new
  // one to the natives server, each exactly as the launcher sends it. Linux asks the natives
  // server for nothing.
  const auto files = Files.Requests();
  const auto natives = Natives.Requests();
  ASSERT_EQ(files.size(), 19u);
  ASSERT_EQ(natives.size(), NativesFetched ? 9u : 0u);
  EXPECT_EQ(Files.Connections(), 1);
  EXPECT_EQ(Natives.Connections(), NativesFetched ? 1 : 0);
  EXPECT_EQ(Files.ClosedByClient(), 1) << "closed when the server changed, or with the client";
  EXPECT_EQ(files[0].Raw,
            RequestHead("/Minecraft.Download/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar",
                        Files.Port()));
  EXPECT_EQ(files[ClientIndex].Raw,
            RequestHead("/Minecraft.Download/versions/1.6.2/1.6.2.jar", Files.Port()));
  if (NativesFetched) {
    EXPECT_EQ(natives[0].Raw, RequestHead("/Snapshots/natives/jinput-dx8.dll", Natives.Port()));
  }
  for (int i = 0; i < GameFilesCount; ++i) {
    if (!IsUnpacked(i)) {
      EXPECT_EQ((i < NativesFirstIndex ? files[i] : natives[i - NativesFirstIndex]).Target,
                Target(i));
    }
  }

  // In the window: a line per file, the bar through the table, the counter, then the box, then
  // the report that the run has completed (on which the form collapses the window).
  ASSERT_EQ(Window.Log.size(), static_cast<std::size_t>(GameFilesCount));
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(Window.Log[i], LineOf(i));
  EXPECT_EQ(Window.Log[0], LogLinePrefix + std::string("argo-2.25_fixed.jar"));
  EXPECT_EQ(Window.Log.back(), NativesFetched ? LogLinePrefix + std::string("jinput-wintab.dll")
                                              : UnpackedLinePrefix + std::string("liblwjgl64.so"));
  ASSERT_EQ(Window.Bars.size(), static_cast<std::size_t>(GameFilesCount));
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(Window.Bars[i], ProgressPercent(i));
  EXPECT_EQ(Window.Counter, CounterText(GameFilesCount - 1));
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_EQ(Window.Boxes[0].Text, DoneText);
  EXPECT_EQ(Window.Boxes[0].Caption, DoneCaption);
  EXPECT_EQ(Window.Boxes[0].Icon, MessageIcon::Information);
  std::vector<std::string> expectedEvents(GameFilesCount, "log");
  expectedEvents.push_back("box");
  expectedEvents.push_back("ended");
  EXPECT_EQ(Window.Events, expectedEvents);
  EXPECT_EQ(Window.Ended, DownloadEnd::Completed);
}

// The run lets go of the game folder before its last box, which may stay open for as long as the
// player likes: meanwhile another launcher may download, whether the run completed or failed.
TEST_F(Download, TheGameFolderIsFreeWhileTheLastBoxIsOpen) {
  for (const bool completes : {true, false}) {
    SCOPED_TRACE(completes ? "completed" : "failed");
    Window = FakeWindow{};
    FilesScript = [this, completes](const RecordedRequest& r) {
      if (!completes && r.Target == Target(3))
        return ScriptedReply{HttpAnswer(404, "Not Found", "")};
      return ServeGameFiles(r);
    };
    std::optional<bool> freeWhileOpen;
    Window.WhileBoxIsOpen = [&] {
      freeWhileOpen =
          platform::FileLock::TryTake(DownloadLockPath(testsupport::TextOf(GameDir))).has_value();
    };
    Run("1.6.2");
    EXPECT_EQ(Window.Ended, completes ? DownloadEnd::Completed : DownloadEnd::Failed);
    EXPECT_EQ(freeWhileOpen, true);
  }
}

TEST_F(Download, NativesFollowTheSelectedVersionAndTheClientStaysAt162) {
  fs::create_directories(GameDir / "versions" / "1.5.2");
  Run("1.5.2");
  EXPECT_EQ(Window.Counter, CounterText(GameFilesCount - 1));
  EXPECT_EQ(ReadFile(GameDir / "versions/1.6.2/1.6.2.jar"), Served[ClientIndex]);
  for (int i : {NativesFirstIndex, GameFilesCount - 1})
    EXPECT_EQ(ReadFile(GameDir / "versions/1.5.2/1.5.2-natives" / GameFileLogName(i)), Served[i]);
  EXPECT_FALSE(fs::exists(GameDir / "versions/1.6.2/1.6.2-natives"));
}

TEST_F(Download, AVersionWithoutAFolderEndsAfterNineteenFiles) {
  Run("1.7.10");
  ExpectEndedAt(19, "", "1.7.10", /*fetched=*/NativesFetched);
  EXPECT_EQ(Window.Bars.back(), NativesFetched ? 67 : 75);
  EXPECT_EQ(Window.Counter, NativesFetched ? "(19/28)" : "(19/25)");
  EXPECT_FALSE(fs::exists(GameDir / "versions/1.7.10"));
}

namespace {

std::string WithByteChanged(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
  return bytes;
}

std::string ChunkHex(std::size_t size) {
  std::ostringstream hex;
  hex << std::hex << size;
  return hex.str();
}

std::string ShaReason(const std::string& expected, const std::string& received) {
  return Sha1DiffersText(platform::Sha1Hex(testsupport::Sha1Of(expected)),
                         platform::Sha1Hex(testsupport::Sha1Of(received)));
}

// A server answer that ends the run at entry Index: the server answers it with Answer(its
// right bytes), and the run must refuse it with Reason(its right bytes), replacing nothing.
struct FailingAnswer {
  const char* Name;
  int Index;
  std::function<ScriptedReply(const std::string& file)> Answer;
  std::function<std::string(const std::string& file)> Reason;
  // A file of an earlier install lies at the entry's place; without one, the failed fetch must
  // not even make its folders.
  bool OldFile = true;
};

void PrintTo(const FailingAnswer& row, std::ostream* out) { *out << row.Name; }

// An answer, or a reason, that is the same whatever the file's right bytes.
std::function<ScriptedReply(const std::string&)> AnswerOf(ScriptedReply reply) {
  return [reply](const std::string&) { return reply; };
}
std::function<std::string(const std::string&)> ReasonOf(std::string reason) {
  return [reason](const std::string&) { return reason; };
}

// The rows whose entry this system's list fetches.
template <class Row>
std::vector<Row> Fetched(std::vector<Row> rows) {
  std::erase_if(
      rows, [](const Row& row) { return row.Index >= GameFilesCount || IsUnpacked(row.Index); });
  return rows;
}

class DownloadRefusal : public Download, public ::testing::WithParamInterface<FailingAnswer> {};

const std::string LwjglNatives = "lwjgl-platform-2.9.0-natives-windows.jar";
const std::string JinputNatives = "jinput-platform-2.0.5-natives-windows.jar";

}  // namespace

TEST_P(DownloadRefusal, EndsTheRunAtThatFileNamingWhyAndReplacesNothing) {
  const FailingAnswer& row = GetParam();
  if (row.OldFile) PlaceOldFile(row.Index);
  const std::string file = Served[row.Index];
  const ScriptedReply answer = row.Answer(file);
  FilesScript = NativesScript = [&](const RecordedRequest& r) {
    return r.Target == Target(row.Index) ? answer : ServeGameFiles(r);
  };
  // A server that goes silent is waited for until the time-out: a short one for that row alone,
  // whose silence comes at the first file, so that no file before it runs under that time-out.
  if (answer.After == ScriptedReply::Then::Stall) Timeouts.Receive = 1s;
  Run("1.6.2");
  if (row.OldFile) ExpectOldFileKeptAndTakeItAway(row.Index);
  const std::string reason = row.Reason(file);
  ExpectEndedAt(row.Index, reason);
  ASSERT_EQ(Window.Boxes.size(), 1u);
  // A reason ends its line: the box's last, or the one above the advice.
  EXPECT_TRUE(Window.Boxes[0].Text.ends_with("\n" + reason) ||
              Window.Boxes[0].Text.ends_with(": " + reason) ||
              Window.Boxes[0].Text.find(": " + reason + "\n") != std::string::npos)
      << Window.Boxes[0].Text;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadRefusal,
    ::testing::ValuesIn(Fetched<FailingAnswer>(
        {FailingAnswer{
             "MovedPermanently", 7,
             AnswerOf({HttpAnswer(301, "Moved Permanently", "", "Location: /elsewhere\r\n")}),
             ReasonOf(StatusRefusedText(301)), false},
         FailingAnswer{"NotModified", 5, AnswerOf({"HTTP/1.1 304 Not Modified\r\n\r\n"}),
                       ReasonOf(StatusRefusedText(304)), false},
         FailingAnswer{"ClientNotFound", ClientIndex,
                       AnswerOf({HttpAnswer(404, "Not Found", "gone")}),
                       ReasonOf(StatusRefusedText(404)), false},
         FailingAnswer{"ServerError", NativesFetched ? GameFilesCount - 1 : 17,
                       AnswerOf({HttpAnswer(500, "Internal Server Error", "oops")}),
                       ReasonOf(StatusRefusedText(500)),
                       /*OldFile=*/NativesFetched},
         FailingAnswer{"NativeLibraryCutShort", 21,
                       AnswerOf({"HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\nonly a part",
                                 ScriptedReply::Then::Close}),
                       ReasonOf(ClosedEarlyReason)},
         FailingAnswer{"LibraryServerGoesSilent", 0, AnswerOf({"", ScriptedReply::Then::Stall}),
                       ReasonOf(TimedOutReason), false},
         FailingAnswer{
             "LibraryWithAChangedByte", 2,
             [](const std::string& f) { return ScriptedReply{OkAnswer(WithByteChanged(f, 7))}; },
             [](const std::string& f) { return ShaReason(f, WithByteChanged(f, 7)); }},
         FailingAnswer{
             "ClientWithAChangedByte", ClientIndex,
             [](const std::string& f) {
               return ScriptedReply{OkAnswer(WithByteChanged(f, f.size() - 1))};
             },
             [](const std::string& f) { return ShaReason(f, WithByteChanged(f, f.size() - 1)); }},
         FailingAnswer{
             "NativesArchiveWithAChangedByte", 16,
             [](const std::string& f) {
               return ScriptedReply{OkAnswer(WithByteChanged(f, f.size() / 2))};
             },
             [](const std::string& f) { return ShaReason(f, WithByteChanged(f, f.size() / 2)); }},
         FailingAnswer{
             "LibraryAByteShort", 4,
             [](const std::string& f) { return ScriptedReply{OkAnswer(f.substr(1))}; },
             [](const std::string& f) { return SizeDiffersText(f.size(), f.size() - 1); }},
         FailingAnswer{
             "LibraryAByteTooLong", 5,
             [](const std::string& f) { return ScriptedReply{OkAnswer(f + "!")}; },
             [](const std::string& f) { return BodyAnnouncedTooLongText(f.size() + 1, f.size()); }},
         FailingAnswer{"LibraryInChunksThatDoNotEnd", 9,
                       [](const std::string&) {
                         return ScriptedReply{
                             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                             ScriptedReply::Then::Endless,
                             "400\r\n" + std::string(1024, 'x') + "\r\n"};
                       },
                       [](const std::string& f) { return BodyPassedLimitText(f.size()); }},
         FailingAnswer{"LibraryCutShort", 12,
                       [](const std::string& f) {
                         return ScriptedReply{
                             "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(f.size()) +
                                 "\r\n\r\n" + f.substr(0, f.size() / 2),
                             ScriptedReply::Then::Close};
                       },
                       [](const std::string&) { return std::string(ClosedEarlyReason); }},
         FailingAnswer{
             "NativeLibraryWithAChangedByte", 23,
             [](const std::string& f) { return ScriptedReply{OkAnswer(WithByteChanged(f, 5))}; },
             [](const std::string&) {
               return NativeBytesDifferText(NativePlaceText("lwjgl.dll", LwjglNatives), 5);
             }},
         FailingAnswer{"NativeLibraryAByteShort", 26,
                       [](const std::string& f) { return ScriptedReply{OkAnswer(f.substr(1))}; },
                       [](const std::string& f) {
                         return NativeSizeDiffersText(
                             NativePlaceText("jinput-raw_64.dll", JinputNatives), f.size(),
                             f.size() - 1);
                       }},
         FailingAnswer{
             "NativeLibraryAByteTooLong", 19,
             [](const std::string& f) { return ScriptedReply{OkAnswer(f + "!")}; },
             [](const std::string& f) { return BodyAnnouncedTooLongText(f.size() + 1, f.size()); }},
         FailingAnswer{"NativeLibraryInChunksAByteTooLong", 20,
                       [](const std::string& f) {
                         return ScriptedReply{
                             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             ChunkHex(f.size() + 1) + "\r\n" + f + "!\r\n0\r\n\r\n"};
                       },
                       [](const std::string& f) { return BodyPassedLimitText(f.size()); }}})),
    [](const ::testing::TestParamInfo<FailingAnswer>& info) {
      return std::string(info.param.Name);
    });

TEST_F(Download, AFileThatCannotBeWrittenEndsTheRunAndLeavesNoTemporaryFile) {
  // A folder in the way of entry 2: the new file cannot take its name.
  fs::create_directories(Path(2) / "in the way");
  Run("1.6.2");
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(Window.Boxes[0].Text.starts_with(FailedTextPrefix + std::string("guava-14.0.jar\n")))
      << Window.Boxes[0].Text;
  EXPECT_EQ(Window.Log.size(), 2u);
  EXPECT_EQ(Window.Ended, DownloadEnd::Failed);
  EXPECT_EQ(FilesBelow(Path(2).parent_path()), std::set<std::string>{});
  EXPECT_TRUE(fs::is_directory(Path(2) / "in the way"));
}

TEST_F(Download, WithoutAGameFolderNothingIsSaved) {
  fs::remove(GameDir);
  Run("1.6.2");
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(
      Window.Boxes[0].Text.starts_with(FailedTextPrefix + std::string("argo-2.25_fixed.jar\n")));
  EXPECT_TRUE(Window.Log.empty());
  EXPECT_EQ(Window.Counter, EmptyCounterText);
  EXPECT_FALSE(fs::exists(GameDir));
  EXPECT_EQ(Files.Requests().size(), 1u);
}

// A version that is not one folder's name would put the natives, and sweep leftover files,
// outside versions/: the run ends before anything is asked for or written.
TEST_F(Download, AVersionThatIsNoFolderNameEndsTheRunBeforeAnyRequest) {
  Run("..");
  EXPECT_EQ(Window.Ended, DownloadEnd::Failed);
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(Window.Boxes[0].Text.starts_with(RunBrokeTextPrefix)) << Window.Boxes[0].Text;
  EXPECT_TRUE(Files.Requests().empty());
  EXPECT_EQ(FilesBelow(Scratch.Root()), std::set<std::string>{});
}

TEST_F(Download, ALockFileThatCannotBeMadeEndsTheRunWithTheSystemsReasonBeforeAnyRequest) {
  // A folder where the lock file belongs: no file can be made under its name.
#ifdef _WIN32
  constexpr int FolderInTheWay = ERROR_ACCESS_DENIED;
#else
  constexpr int FolderInTheWay = EISDIR;
#endif
  const std::string lock = DownloadLockPath(testsupport::TextOf(GameDir));
  fs::create_directory(testsupport::PathOf(lock));
  Run("1.6.2");
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_EQ(Window.Boxes[0].Text,
            LockFailedTextPrefix + std::string("\n") +
                platform::WriteFailedText(lock, platform::SystemErrorText(FolderInTheWay)));
  EXPECT_EQ(Window.Boxes[0].Caption, platform::ErrorCaption);
  EXPECT_EQ(Window.Boxes[0].Icon, MessageIcon::Error);
  EXPECT_EQ(Window.Ended, DownloadEnd::Failed);
  EXPECT_TRUE(Window.Log.empty());
  EXPECT_EQ(Window.Counter, EmptyCounterText);
  EXPECT_TRUE(Files.Requests().empty());
  EXPECT_EQ(FilesBelow(GameDir), std::set<std::string>{});
  EXPECT_TRUE(fs::is_directory(testsupport::PathOf(lock)));
}

#ifndef _WIN32
// The system is short of file descriptors: whichever the run cannot have first (its lock file,
// its I/O context, the name lookup's, a socket, a temporary file), the run ends as failed with
// a box that gives the system's reason, never a cancellation it did not ask for; and once
// descriptors can be had again, the next run completes.
class DownloadShortOfFiles : public Download, public ::testing::WithParamInterface<int> {};

TEST_P(DownloadShortOfFiles, EndsTheRunWithItsReasonAndTheNextRunCompletes) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers test whether memory can be read through a pipe of their own: with no
  // descriptor left they take sound objects for broken ones. The plain build runs this test.
  GTEST_SKIP() << "the sanitizers' own checks need file descriptors";
#endif
  Timeouts = {.Connect = 2s, .Receive = 2s};
  {
    const testsupport::posix::OpenFileLimit limit(static_cast<rlim_t>(GetParam()));
    Run("1.6.2");
  }
  ASSERT_TRUE(Window.Ended.has_value()) << "the run never told the window that it ended";
  if (*Window.Ended == DownloadEnd::Failed) {
    ASSERT_EQ(Window.Boxes.size(), 1u);
    EXPECT_EQ(Window.Boxes[0].Caption, platform::ErrorCaption);
    EXPECT_EQ(Window.Boxes[0].Text.find(platform::SystemErrorText(ECANCELED)), std::string::npos)
        << Window.Boxes[0].Text;
  }

  Window = FakeWindow{};
  Run("1.6.2");
  EXPECT_EQ(Window.Ended, DownloadEnd::Completed)
      << (Window.Boxes.empty() ? "" : Window.Boxes[0].Text);
}

INSTANTIATE_TEST_SUITE_P(Margins, DownloadShortOfFiles, ::testing::Range(0, 11));
#endif

TEST_F(Download, BaseUrlSettingsNameTheServersAndFoldersTheRunAsks) {
  // The servers keep the files under other folders than the build's servers do.
  const auto movedFrom = [this](const std::string& folder, const std::string& buildsFolder) {
    return [this, folder, buildsFolder](const RecordedRequest& r) {
      if (!r.Target.starts_with(folder)) return ScriptedReply{HttpAnswer(404, "Not Found", "")};
      RecordedRequest asTheBuildsServerHasIt = r;
      asTheBuildsServerHasIt.Target = buildsFolder + r.Target.substr(folder.size());
      return ServeGameFiles(asTheBuildsServerHasIt);
    };
  };
  FilesScript = movedFrom("/mirror/", "/Minecraft.Download/");
  NativesScript = movedFrom("/n/", "/Snapshots/natives/");
  SettingRefusals refused;
  DownloadJob job = Job("1.6.2");
  job.Settings = ReadDownloadSettings(
      [this](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == GameFilesBaseUrlSetting) return Files.Url("/mirror/");
        if (std::string_view(name) == NativesBaseUrlSetting) return Natives.Url("/n/");
        return std::nullopt;
      },
      refused);
  ASSERT_TRUE(refused.Empty()) << refused.Text();
  job.Settings.Checks = Checks;
  Run(std::move(job));

  ASSERT_EQ(Window.Counter, CounterText(GameFilesCount - 1))
      << (Window.Boxes.empty() ? "" : Window.Boxes[0].Text);
  const auto files = Files.Requests();
  ASSERT_EQ(files.size(), 19u);
  EXPECT_EQ(files[0].Target, "/mirror/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar");
  EXPECT_EQ(files[ClientIndex].Target, "/mirror/versions/1.6.2/1.6.2.jar");
  const auto natives = Natives.Requests();
  ASSERT_EQ(natives.size(), NativesFetched ? 9u : 0u);
  if (NativesFetched) {
    EXPECT_EQ(natives[0].Target, "/n/jinput-dx8.dll");
  }
}

TEST_F(Download, AJobMadeWithoutSettingsTakesTheBuildsServersWhateverOtherSettingsSaid) {
  // Settings that named other servers, read for another window.
  DownloadSettings elsewhere;
  SettingRefusals refused;
  ApplyBaseUrlSettings(elsewhere, Files.Url("/mirror/"), Natives.Url("/n/"), refused);
  ASSERT_TRUE(refused.Empty()) << refused.Text();
  // Whatever servers the build names, real ones or placeholders, a job made now asks those.
  const DownloadJob job;
  EXPECT_EQ(job.Settings.GameFilesBaseUrl, GameFilesBaseUrl);
  EXPECT_EQ(job.Settings.NativesBaseUrl, NativesBaseUrl);
  EXPECT_EQ(testfiles::ChecksForRun(job.Settings), PublishedFileChecks());
}

// The system refuses to wake the window from the third step on (a full message queue): the run
// ends there, and its last step, queued all the same, runs at the UI thread's next pass, as a
// message loop makes one whenever it goes idle. The box says why, and the window learns that the
// run has ended, so the button comes back.
TEST_F(Download, AWakeUpTheSystemRefusesEndsTheRunWithABoxThatSaysSo) {
  std::atomic<int> wakes{0};
  const auto handOff = std::make_shared<HandOff>([&wakes] {
    if (++wakes > 2) throw platform::LauncherError(QueueFullText);
  });
  InstallHandOff(handOff);
  auto* worker = TThread::Create<TDownload>(false, TThreadPriority::Lower, Window, Job("1.6.2"));
  EXPECT_TRUE(testsupport::WaitUntil(
      [&handOff] {
        handOff->RunPending();
        return TThread::RunningCount() == 0;
      },
      30s, 1ms));
  worker->WaitFor();
  delete worker;
  InstallHandOff(nullptr);
  EXPECT_EQ(Window.Ended, DownloadEnd::Failed);
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_NE(Window.Boxes[0].Text.find(QueueFullText), std::string::npos) << Window.Boxes[0].Text;
}

TEST_F(Download, ClosingTheWindowEndsTheRunPromptlyWithoutTouchingTheWindow) {
  // Half of entry 3 comes, then the server goes silent, for longer than anybody would wait.
  FilesScript = [this](const RecordedRequest& r) {
    const std::string& file = Served[3];
    return r.Target == Target(3)
               ? ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file.size()) +
                                   "\r\n\r\n" + file.substr(0, file.size() / 2),
                               ScriptedReply::Then::Stall}
               : ServeGameFiles(r);
  };
  Timeouts.Receive = 60s;
  Run("1.6.2", 3);
  // Well within the bounded wait of the program's exit, not after the 60 s time-out.
  EXPECT_LT(EndedAt - ClosedAt, 3s);
  EXPECT_EQ(Window.Log.size(), 3u);
  EXPECT_TRUE(Window.Boxes.empty());
  EXPECT_FALSE(Window.Ended);
  // No half file, and no temporary file of one.
  std::set<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(fs::relative(Path(i), GameDir).string());
  EXPECT_EQ(FilesBelow(GameDir), expected);
}

TEST_F(Download, EachLineComesOnceItsFileIsInPlaceEvenWhenTheDiskIsSlowerThanTheNetwork) {
  const testsupport::WriteFaultGuard slowDisk({.FlushDelay = 20ms});
  // Each line comes once its file lies in place, whole, under its name.
  std::vector<int> missingAtItsLine;
  Window.OnLogLine = [&](const std::string&) {
    const int index = static_cast<int>(Window.Log.size()) - 1;
    if (ReadFile(Path(index)) != Served[index]) missingAtItsLine.push_back(index);
  };
  Run("1.6.2");
  EXPECT_EQ(missingAtItsLine, std::vector<int>{});
  ASSERT_EQ(Window.Log.size(), static_cast<std::size_t>(GameFilesCount));
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(Window.Log[i], LineOf(i));
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(Window.Bars[i], ProgressPercent(i));
  // Every file is in before the box says so.
  ASSERT_GT(Window.Events.size(), static_cast<std::size_t>(GameFilesCount));
  EXPECT_EQ(Window.Events[GameFilesCount], "box");
}

// A disk that fails the run at entry Index: the box names the file that could not be saved,
// every file fetched before it is in place and reported, the old file at its place stays whole,
// and the box comes only once every flush is done.
struct DiskTrouble {
  std::string Name;
  int Index;
  testsupport::WriteFaults Faults;  // a FlushFailsFor names entry Index's place, whatever it says
  std::size_t Size = 0;             // the entry's size, where the stand-in's is not enough
};

void PrintTo(const DiskTrouble& row, std::ostream* out) { *out << row.Name; }

class DownloadDiskTrouble : public Download, public ::testing::WithParamInterface<DiskTrouble> {};

TEST_P(DownloadDiskTrouble, EndsTheRunAtTheFileItCouldNotSaveOnceEveryFlushIsDone) {
  const DiskTrouble& row = GetParam();
  if (row.Size > 0) {
    auto files = StandInFiles();
    files[row.Index] = testsupport::MixedBytes(row.Size, static_cast<std::uint64_t>(row.Index));
    SetServed(files);
  }
  PlaceOldFile(row.Index);
  testsupport::WriteFaults faults = row.Faults;
  if (faults.FlushFailsFor) faults.FlushFailsFor = testsupport::TextOf(Path(row.Index));
  const testsupport::WriteFaultGuard guard(faults);
  Run("1.6.2");
  ExpectOldFileKeptAndTakeItAway(row.Index);
  // A file whose flush fails was handed to the saver: the saver may hold the files after it,
  // and the one after those may have been asked for meanwhile.
  const bool fetched = !IsUnpacked(row.Index);
  ExpectEndedAt(row.Index, platform::WriteFailedText(testsupport::TextOf(Path(row.Index)), ""),
                "1.6.2", fetched, /*fetchedAhead=*/fetched && faults.FlushFailsFor.has_value());
  ASSERT_FALSE(Window.Events.empty());
  EXPECT_EQ(Window.Events.back(), "ended");
}

namespace {

std::vector<DiskTrouble> DiskTroubleRows() {
  std::vector<DiskTrouble> rows = {
      // Entry 6 is large enough to fill the disk; the files before it are not.
      {"DiskFullMidBody", 6, {.DiskFullAfter = 2 * 1024 * 1024}, 3 * 1024 * 1024},
      {"FlushFails", 6, {.FlushFailsFor = ""}},
  };
  // The order of the flushes, shown by a slow disk, on which files wait in the saver and are
  // flushed together, and whose flush fails for one file: that file never takes its name (its
  // flush comes before its rename), and the files before it are in place and reported.
  for (const int index : {0, 9, ClientIndex, GameFilesCount - 1})
    rows.push_back({"SlowDiskFlushFailsAtEntry" + std::to_string(index),
                    index,
                    {.FlushFailsFor = "", .FlushDelay = 15ms}});
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Faults, DownloadDiskTrouble, ::testing::ValuesIn(DiskTroubleRows()),
                         [](const ::testing::TestParamInfo<DiskTrouble>& info) {
                           return info.param.Name;
                         });

// The client is still on its way to the disk when the natives' folder is made for the group
// after it: a client that then cannot be saved takes the new folder with it. Its flush is held
// until the folder is there, so that the order is certain.
TEST_F(Download, AFileBeforeTheNativesThatFailsOnceTheirFolderIsMadeTakesTheFolderWithIt) {
  const std::string client = testsupport::TextOf(Path(ClientIndex));
  const fs::path natives =
      testsupport::PathOf(NativesFolder(testsupport::TextOf(GameDir), "1.6.2"));
  PlaceOldFile(ClientIndex);
  // The client is answered only once the last natives archive lies in place, so that it never
  // shares a flush with the archive that the natives' folder waits for.
  const fs::path lastArchive = Path(std::max(JinputNativesArchive, LwjglNativesArchive));
  FilesScript = [this, lastArchive](const RecordedRequest& r) {
    if (r.Target == Target(ClientIndex))
      testsupport::WaitUntil([&] { return fs::exists(lastArchive); }, 30s, 1ms);
    return ServeGameFiles(r);
  };
  std::atomic<bool> folderSeen{false};
  const testsupport::WriteFaultGuard guard(
      {.FlushFailsFor = client, .BeforeFlush = [&](const std::string& path) {
         if (testsupport::IsTemporaryFor(path, client))
           folderSeen = testsupport::WaitUntil([&] { return fs::exists(natives); }, 30s, 1ms);
       }});
  Run("1.6.2");
  ASSERT_TRUE(folderSeen) << "the natives' folder was never made while the client was held";
  ExpectOldFileKeptAndTakeItAway(ClientIndex);
  ExpectEndedAt(ClientIndex, platform::WriteFailedText(client, ""), "1.6.2", /*fetched=*/true,
                /*fetchedAhead=*/true);
}

namespace {

// A body of entry 3 as a server may frame it, and what the run makes of it: the bytes kept, or
// the reason it is refused with, the old file staying whole.
struct FramedBody {
  const char* Name;
  bool Checked;  // against the file's sum and size; otherwise only the bound applies
  std::function<ScriptedReply(const std::string& file)> Answer;
  std::function<std::string(const std::string& file)> Kept;         // set when kept
  std::function<std::string(const std::string& file)> Reason = {};  // set when refused
};

void PrintTo(const FramedBody& row, std::ostream* out) { *out << row.Name; }

class DownloadBody : public Download, public ::testing::WithParamInterface<FramedBody> {};

constexpr std::uint64_t TestBodyLimit = 1024 * 1024;

std::string Chunked(const std::string& bytes, std::size_t chunkSize) {
  std::string answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
    const std::string chunk = bytes.substr(at, chunkSize);
    answer += ChunkHex(chunk.size()) + "\r\n" + chunk + "\r\n";
  }
  return answer + "0\r\n\r\n";
}

std::string Same(const std::string& file) { return file; }

}  // namespace

TEST_P(DownloadBody, KeepsARightBodyWhateverItsFramingAndRefusesEveryOther) {
  const FramedBody& row = GetParam();
  constexpr int Index = 3;
  if (!row.Checked) Checks[Index] = FileCheck{};
  PlaceOldFile(Index);
  const std::string file = Served[Index];
  FilesScript = [&](const RecordedRequest& r) {
    return r.Target == Target(Index) ? row.Answer(file) : ServeGameFiles(r);
  };
  Timeouts.Receive = 2s;
  DownloadJob job = Job("1.6.2");
  job.UnsizedBodyLimit = TestBodyLimit;
  Run(std::move(job));
  if (row.Kept) {
    ASSERT_EQ(Window.Counter, CounterText(GameFilesCount - 1))
        << (Window.Boxes.empty() ? "" : Window.Boxes[0].Text);
    EXPECT_TRUE(ReadFile(Path(Index)) == row.Kept(file));
    EXPECT_EQ(FilesBelow(Path(Index).parent_path()),
              std::set<std::string>{std::string(GameFileLogName(Index))});
    return;
  }
  ExpectOldFileKeptAndTakeItAway(Index);
  ExpectEndedAt(Index, row.Reason(file));
}

INSTANTIATE_TEST_SUITE_P(
    Framings, DownloadBody,
    ::testing::Values(
        FramedBody{"RightInManyPieces", true,
                   [](const std::string& f) { return ScriptedReply{Chunked(f, 3)}; }, Same},
        FramedBody{
            "RightUntilClose", true,
            [](const std::string& f) {
              return ScriptedReply{"HTTP/1.1 200 OK\r\n\r\n" + f, ScriptedReply::Then::Close};
            },
            Same},
        FramedBody{"LargeUncheckedInChunks", false,
                   [](const std::string&) {
                     return ScriptedReply{Chunked(std::string(TestBodyLimit, 'c'), 70000)};
                   },
                   [](const std::string&) { return std::string(TestBodyLimit, 'c'); }},
        FramedBody{
            "EmptyUnchecked", false,
            [](const std::string&) { return ScriptedReply{"HTTP/1.1 204 No Content\r\n\r\n"}; },
            [](const std::string&) { return std::string(); }},
        FramedBody{"EmptyChecked", true,
                   [](const std::string&) { return ScriptedReply{OkAnswer("")}; }, nullptr,
                   [](const std::string& f) { return SizeDiffersText(f.size(), 0); }},
        FramedBody{"ShortUnchecked", false,
                   [](const std::string& f) {
                     return ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: " +
                                              std::to_string(f.size() + 10) + "\r\n\r\n" + f,
                                          ScriptedReply::Then::Close};
                   },
                   nullptr, [](const std::string&) { return std::string(ClosedEarlyReason); }},
        FramedBody{"LongChunkedChecked", true,
                   [](const std::string& f) { return ScriptedReply{Chunked(f + "!", 5)}; }, nullptr,
                   [](const std::string& f) { return BodyPassedLimitText(f.size()); }},
        FramedBody{
            "DeclaredBeyondTheLimit", false,
            [](const std::string&) {
              return ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n",
                                   ScriptedReply::Then::Stall};
            },
            nullptr,
            [](const std::string&) { return BodyAnnouncedTooLongText(5000000000, TestBodyLimit); }},
        FramedBody{"EndlessChunksUnchecked", false,
                   [](const std::string&) {
                     return ScriptedReply{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                                          ScriptedReply::Then::Endless,
                                          "8000\r\n" + std::string(0x8000, 'e') + "\r\n"};
                   },
                   nullptr, [](const std::string&) { return BodyPassedLimitText(TestBodyLimit); }},
        FramedBody{"EndlessUntilCloseUnchecked", false,
                   [](const std::string&) {
                     return ScriptedReply{"HTTP/1.1 200 OK\r\n\r\n", ScriptedReply::Then::Endless,
                                          std::string(0x8000, 'e')};
                   },
                   nullptr, [](const std::string&) { return BodyPassedLimitText(TestBodyLimit); }}),
    [](const ::testing::TestParamInfo<FramedBody>& info) { return std::string(info.param.Name); });

class NativesArchiveTrouble;

namespace {

// A natives archive that passed its own check but cannot vouch for a native library: Prepare
// sets it up, and the run must refuse entry Failed, unfetched, with Reason.
struct ArchiveTrouble {
  const char* Name;
  std::function<void(NativesArchiveTrouble&)> Prepare;
  int Failed;
  std::string Reason;
  bool OldFile = true;  // a file of an earlier install lies at the failed entry's place
};

void PrintTo(const ArchiveTrouble& row, std::ostream* out) { *out << row.Name; }

// The words of a file's text up to the quote that opens its path.
std::string UpToPath(const std::string& text) { return text.substr(0, text.find('\'') + 1); }

}  // namespace

class NativesArchiveTrouble : public Download,
                              public ::testing::WithParamInterface<ArchiveTrouble> {
 public:
  // What the rows prepare.
  using Download::Path;
  using Download::SetServed;
  using Download::Window;
};

TEST_P(NativesArchiveTrouble, RefusesTheNativeLibrariesSayingSo) {
  const ArchiveTrouble& row = GetParam();
  row.Prepare(*this);
  if (row.OldFile) PlaceOldFile(row.Failed);
  Run("1.6.2");
  if (row.OldFile) ExpectOldFileKeptAndTakeItAway(row.Failed);
  // Whatever a row took from the game folder behind the run's back is put back for the count,
  // and what it put there is taken away.
  for (int i = 0; i < row.Failed; ++i)
    if (!fs::exists(Path(i))) WriteFile(Path(i), Served[i]);
  if (!row.OldFile) fs::remove(Path(row.Failed).parent_path());
  ExpectEndedAt(row.Failed, row.Reason, "1.6.2", /*fetched=*/false);
}

namespace {

// A misdirected server answers the jinput natives archive with a web page.
void ServeAWebPageForTheJinputArchive(NativesArchiveTrouble& test) {
  auto files = StandInFiles();
  files[JinputNativesArchive] = "<html>the natives moved</html>";
  test.SetServed(files);
}

// Another program takes the jinput natives archive away once both natives archives are in.
void TakeTheJinputArchiveAwayAfterTheNativesArchives(NativesArchiveTrouble& test) {
  test.Window.OnLogLine = [&test](const std::string& line) {
    if (line == LogLinePrefix + std::string(GameFileLogName(LwjglNativesArchive)))
      fs::remove(test.Path(JinputNativesArchive));
  };
}

// Windows: the fetched native libraries cannot be checked against their archive.
std::vector<ArchiveTrouble> WindowsArchiveTrouble() {
  return {

      ArchiveTrouble{"NoZipArchive", ServeAWebPageForTheJinputArchive, 19,
                     ArchiveDamagedText(JinputNatives, NoZipDirectoryReason)},
      ArchiveTrouble{"WithoutOneLibrary",
                     [](NativesArchiveTrouble& test) {
                       auto files = StandInFiles();
                       files[LwjglNativesArchive] =
                           testzip::Archive({{"OpenAL64.dll", files[IndexOf("OpenAL64.dll")]},
                                             {"lwjgl.dll", files[IndexOf("lwjgl.dll")]},
                                             {"lwjgl64.dll", files[IndexOf("lwjgl64.dll")]}});
                       test.SetServed(files);
                     },
                     21, ArchiveLacksText(LwjglNatives, "OpenAL32.dll")},
      ArchiveTrouble{"GoneFromTheGameFolder", TakeTheJinputArchiveAwayAfterTheNativesArchives, 19,
                     ArchiveMissingText(JinputNatives)}};
}

// Linux: the libraries cannot be unpacked from their archive, or not written.
std::vector<ArchiveTrouble> LinuxArchiveTrouble() {
  const std::string jinput = "jinput-platform-2.0.5-natives-linux.jar";
  const std::string lwjgl = "lwjgl-platform-2.9.0-natives-linux.jar";
  const auto lwjglArchive = [](const std::array<std::string, GameFilesCount>& files,
                               bool withOpenAl, bool storedOpenAl64) {
    std::vector<testzip::Member> members = {
        {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n", false}};
    if (withOpenAl) members.push_back({"libopenal.so", files[IndexOf("libopenal.so")]});
    members.push_back({"libopenal64.so", files[IndexOf("libopenal64.so")], !storedOpenAl64});
    members.push_back({"liblwjgl.so", files[IndexOf("liblwjgl.so")]});
    members.push_back({"liblwjgl64.so", files[IndexOf("liblwjgl64.so")]});
    return testzip::Archive(members);
  };
  return {
      ArchiveTrouble{"NoZipArchive", ServeAWebPageForTheJinputArchive, 19,
                     UnpackArchiveDamagedText(jinput, NoZipDirectoryReason)},
      ArchiveTrouble{"WithoutOneLibrary",
                     [=](NativesArchiveTrouble& test) {
                       auto files = StandInFiles();
                       files[LwjglNativesArchive] = lwjglArchive(files, false, false);
                       test.SetServed(files);
                     },
                     21, UnpackArchiveLacksText(lwjgl, "libopenal.so")},
      ArchiveTrouble{"DamagedLibrary",
                     [=](NativesArchiveTrouble& test) {
                       auto files = StandInFiles();
                       std::string archive = lwjglArchive(files, true, true);
                       // The stored library's bytes, changed after its CRC was taken.
                       archive[archive.find(files[IndexOf("libopenal64.so")]) + 3] ^= 0x20;
                       files[LwjglNativesArchive] = archive;
                       test.SetServed(files);
                     },
                     22, UnpackArchiveDamagedText(lwjgl, CrcFailedText("«libopenal64.so»"))},
      ArchiveTrouble{"GoneFromTheGameFolder", TakeTheJinputArchiveAwayAfterTheNativesArchives, 19,
                     UpToPath(platform::ReadFailedText("", ""))},
      ArchiveTrouble{"NativesFolderUnwritable",
                     [](NativesArchiveTrouble& test) {
                       // A file where the natives folder belongs: nothing can go into it.
                       WriteFile(test.Path(NativesFirstIndex).parent_path(), "in the way");
                     },
                     19, UpToPath(platform::WriteFailedText("", "")), /*OldFile=*/false},
  };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Archives, NativesArchiveTrouble,
                         ::testing::ValuesIn(NativesFetched ? WindowsArchiveTrouble()
                                                            : LinuxArchiveTrouble()),
                         [](const ::testing::TestParamInfo<ArchiveTrouble>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(Download, AJobWithoutChecksOfItsOwnHoldsTheFilesToThePublishedSums) {
  // The stand-in files are not the release's: the first one already fails.
  Run(JobAsTheWindowMakesIt());
  ExpectEndedAt(0, SizeDiffersText(74953, Served[0].size()));
}

TEST_F(Download, ClientSha1SettingLetsTheServersOwnClientThrough) {
  // A server with its own build of the client, and the release's libraries (stood in for here).
  DownloadJob job = JobAsTheWindowMakesIt();
  job.Settings.Checks = Checks;
  job.Settings.Checks[ClientIndex] = PublishedChecks[ClientIndex];
  std::string sum = platform::Sha1Hex(testsupport::Sha1Of(Served[ClientIndex]));
  std::transform(sum.begin(), sum.end(), sum.begin(), ::toupper);
  SettingRefusals refused;
  ApplyCheckSettings(job.Settings, sum, std::nullopt, refused);
  ASSERT_TRUE(refused.Empty()) << refused.Text();
  Run(std::move(job));
  EXPECT_EQ(Window.Counter, CounterText(GameFilesCount - 1));
  EXPECT_EQ(ReadFile(Path(ClientIndex)), Served[ClientIndex]);
}

TEST_F(Download, VerifyGameFilesZeroKeepsWhateverTheServersSend) {
  DownloadJob job = JobAsTheWindowMakesIt();
  SettingRefusals refused;
  ApplyCheckSettings(job.Settings, std::nullopt, "0", refused);
  ASSERT_TRUE(refused.Empty()) << refused.Text();
  Run(std::move(job));
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_EQ(Window.Boxes[0].Text, DoneText);
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_TRUE(ReadFile(Path(i)) == Served[i]) << i;
}

TEST_F(Download, RemovesOnlyTheTemporaryFilesAnInterruptedRunLeftInTheListsFolders) {
  const std::string hex = "0123456789abcdef";
  const auto besideEntry = [this](int index, const std::string& name) {
    return Path(index).parent_path() / testsupport::PathOf(name);
  };
  const auto temporaryOf = [&](int index, const std::string& digits) {
    return besideEntry(index, "." + std::string(GameFileLogName(index)) + "." + digits + ".tmp");
  };
  // What a crash left: a temporary file of a library, of the client, and of a native library
  // (in the natives folder of the version the run is for).
  const std::vector<fs::path> leftovers = {temporaryOf(0, hex), temporaryOf(8, "fedcba9876543210"),
                                           temporaryOf(ClientIndex, hex),
                                           temporaryOf(GameFilesCount - 1, hex)};
  // What is the player's, however alike: other names, other places, a folder.
  const std::vector<fs::path> players = {
      besideEntry(0, "argo-2.25_fixed.jar.tmp"),
      // Capital digits; other ones than the leftover's, for Windows does not tell case apart.
      besideEntry(0, ".argo-2.25_fixed.jar.ABCDEF0123456789.tmp"),
      besideEntry(0, ".argo-2.25_fixed.jar." + hex + ".tmp.keep"),
      besideEntry(0, ".notes.txt." + hex + ".tmp"),
      GameDir / "saves" / ("." + std::string(GameFileLogName(0)) + "." + hex + ".tmp"),
      GameDir / "versions/1.5.2/1.5.2-natives" /
          ("." + std::string(GameFileLogName(GameFilesCount - 1)) + "." + hex + ".tmp"),
  };
  for (const fs::path& file : leftovers) WriteFile(file, "half a file");
  for (const fs::path& file : players) WriteFile(file, "the player's");
  const fs::path folderAlike = temporaryOf(1, hex);
  fs::create_directories(folderAlike);

  Run("1.6.2");
  ASSERT_EQ(Window.Counter, CounterText(GameFilesCount - 1));
  for (const fs::path& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : players) EXPECT_EQ(ReadFile(file), "the player's") << file;
  EXPECT_TRUE(fs::is_directory(folderAlike));
}

// A download run in a child process, held up in the middle of a body: its temporary file is on
// disk and it holds the game folder.
class DownloadInterrupted : public Download {
 protected:
  static constexpr int Held = 3;  // the entry whose body stops halfway
  static constexpr std::size_t HeldSize = 3 * 1024 * 1024;
  static constexpr std::size_t HeldUpTo = 2 * 1024 * 1024;  // what the server sends of it

  void SetUp() override {
    Download::SetUp();
    // Larger than the client's piece, so that a piece reaches the disk before the body stops.
    auto files = StandInFiles();
    files[Held] = testsupport::MixedBytes(HeldSize, 3);
    SetServed(files);
    FilesScript = [this](const RecordedRequest& r) {
      if (r.Target == Target(Held) && HeldUp++ == 0)
        return ScriptedReply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(HeldSize) +
                                 "\r\n\r\n" + Served[Held].substr(0, HeldUpTo),
                             ScriptedReply::Then::Stall};
      return ServeGameFiles(r);
    };
  }

  // Starts the child and waits until it is held up: the files before entry Held in place, and
  // a piece of entry Held in its temporary file.
  void StartChild() {
    Child.emplace(
        testsupport::ProgramBesideTests("kv_download_child"),
        std::vector<std::string>{testsupport::TextOf(GameDir), Files.Url("/Minecraft.Download/"),
                                 Natives.Url("/Snapshots/natives/"), "1.6.2"});
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    const auto heldUp = [this] {
      for (int i = 0; i < Held; ++i)
        if (ReadFile(Path(i)) != Served[i]) return false;
      const std::vector<fs::path> temporary = TemporaryFiles();
      return temporary.size() == 1 && fs::file_size(temporary[0]) > 0;
    };
    while (!heldUp()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the child never got to the body";
      std::this_thread::sleep_for(20ms);
    }
  }

  // The temporary files beside entry Held's place.
  std::vector<fs::path> TemporaryFiles() const {
    std::vector<fs::path> found;
    const fs::path folder = Path(Held).parent_path();
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder))
      if (platform::IsTemporaryFileOf(testsupport::TextOf(entry.path().filename()),
                                      GameFileLogName(Held)))
        found.push_back(entry.path());
    return found;
  }

  std::atomic<int> HeldUp{0};
  std::optional<testsupport::ChildProcess> Child;
};

TEST_F(DownloadInterrupted, ASecondRunWhileTheFirstHoldsTheGameFolderGetsTheBoxAndTouchesNothing) {
  StartChild();
  const std::set<std::string> before = FilesBelow(GameDir);
  const std::size_t requestsBefore = Files.Requests().size();
  Run("1.6.2");
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_EQ(Window.Boxes[0].Text, AlreadyDownloadingText);
  EXPECT_EQ(Window.Boxes[0].Caption, platform::ErrorCaption);
  EXPECT_EQ(Window.Boxes[0].Icon, MessageIcon::Error);
  EXPECT_EQ(Window.Ended, DownloadEnd::Failed);
  EXPECT_TRUE(Window.Log.empty());
  EXPECT_EQ(Window.Counter, EmptyCounterText);
  // The first run's files are where it left them: its temporary file (which it may still be
  // writing), its lock file and the files it has put in place, whole.
  EXPECT_EQ(Files.Requests().size(), requestsBefore);
  EXPECT_EQ(FilesBelow(GameDir), before);
  for (int i = 0; i < Held; ++i) EXPECT_TRUE(ReadFile(Path(i)) == Served[i]) << i;
  EXPECT_EQ(TemporaryFiles().size(), 1u);
  EXPECT_TRUE(fs::exists(testsupport::PathOf(DownloadLockPath(testsupport::TextOf(GameDir)))));
}

TEST_F(DownloadInterrupted, ARunKilledMidBodyLeavesItsTemporaryFileAndTheNextRunRemovesIt) {
  StartChild();
  Child->Kill();
  // Nothing tidied up after the crash.
  const std::vector<fs::path> left = TemporaryFiles();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_GT(fs::file_size(left[0]), 0u);
  // The hold ended with the process.
  EXPECT_TRUE(platform::FileLock::TryTake(DownloadLockPath(testsupport::TextOf(GameDir))));

  Run("1.6.2");
  ASSERT_EQ(Window.Counter, CounterText(GameFilesCount - 1))
      << (Window.Boxes.empty() ? "" : Window.Boxes[0].Text);
  // Only the list's files: no temporary file, no lock file.
  std::set<std::string> expected;
  for (int i = 0; i < GameFilesCount; ++i) {
    EXPECT_TRUE(ReadFile(Path(i)) == Served[i]) << i;
    expected.insert(fs::relative(Path(i), GameDir).string());
  }
  EXPECT_EQ(FilesBelow(GameDir), expected);
}
