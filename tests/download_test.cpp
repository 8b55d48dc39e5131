// The download worker against two scripted servers on loopback (the game-file server and the
// natives server), with a fake window and a UI loop of the test's own: what reaches the
// window, what lands on disk, what goes over the wire, and what happens to a file that is not
// the one expected. The servers hold a stand-in set of the game files, with real natives
// archives; each run checks against that set's sums, as it would against the published ones.

#include "download/TDownload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "anim/HandOff.h"
#include "download/FileCheck.h"
#include "download/Manifest.h"
#include "platform/PlatformTexts.h"
#include "tests/PlainUiThread.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestGameFiles.h"
#include "tests/TestSupport.h"
#include "tests/TestZip.h"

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
  std::vector<int> Bars;           // every position the bar was set to
  std::string Counter = "(0/28)";  // the window's text at creation
  std::vector<Box> Boxes;
  std::vector<int> Heights;
  std::vector<std::string> Events;  // "log", "box", "height", "enable" in call order
  bool ButtonEnabled = false;       // the click disabled it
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
  void SetOuterHeight(int height) override {
    Heights.push_back(height);
    Events.push_back("height");
  }
  void ShowLog() override { ADD_FAILURE() << "the download never shows the log itself"; }
  void EnableDownloadButton() override {
    ButtonEnabled = true;
    Events.push_back("enable:" + std::to_string(Heights.size()));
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

// Every file below root, relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

std::string Target(int index) {
  return ParseHttpUrl(
             GameFileUrl(index, "http://h/Minecraft.Download/", "http://h/Snapshots/natives/"))
      .Target;
}

// The servers' files: the natives archives real zip archives of the native libraries, every
// other file BodyFor its target.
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
    // The process's checks are what a job made without its own takes; tests that change
    // them get the published ones back.
    PublishedChecks = GameFileChecks;
  }
  void TearDown() override {
    GameFileChecks = PublishedChecks;
    VerifyGameFiles = true;
  }

  // What the servers hold from now on, and the checks of the runs that follow.
  void SetServed(const std::array<std::string, GameFilesCount>& files) {
    Served = files;
    for (int i = 0; i < GameFilesCount; ++i) Checks[i] = testfiles::CheckOf(i, Served[i]);
  }

  // Answers a request for an entry with its file, anything else with 404.
  ScriptedReply ServeGameFiles(const RecordedRequest& request) const {
    for (int i = 0; i < GameFilesCount; ++i)
      if (request.Target == Target(i)) return {OkAnswer(Served[i])};
    return {HttpAnswer(404, "Not Found", "")};
  }

  DownloadJob Job(const std::string& version) {
    return {testsupport::TextOf(GameDir),       version,  Files.Url("/Minecraft.Download/"),
            Natives.Url("/Snapshots/natives/"), Timeouts, Checks};
  }

  // A job that names no checks of its own, as the window makes it: it takes the process's.
  DownloadJob JobAsTheWindowMakesIt() {
    return {testsupport::TextOf(GameDir), "1.6.2", Files.Url("/Minecraft.Download/"),
            Natives.Url("/Snapshots/natives/"), Timeouts};
  }

  // Starts the worker as the click does and runs the UI thread's part until it has ended.
  // closeAfterLines > 0: the window closes once that many log lines have come.
  void Run(const std::string& version, int closeAfterLines = 0) {
    Run(Job(version), closeAfterLines);
  }

  void Run(DownloadJob job, int closeAfterLines = 0) {
    PlainUiThread ui;
    auto* worker =
        TThread::Create<TDownload>(false, TThreadPriority::Lower, Window, std::move(job));
    const auto closeDeadline = std::chrono::steady_clock::now() + 30s;
    while (TThread::RunningCount() > 0) {
      if (closeAfterLines > 0 && static_cast<int>(Window.Log.size()) >= closeAfterLines &&
          !ui.Get().IsClosed()) {
        ui.Get().Close();
        ClosedAt = std::chrono::steady_clock::now();
      }
      ASSERT_LT(std::chrono::steady_clock::now(), closeDeadline) << "the worker never ended";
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
  void ExpectEndedAt(int failed, const std::string& reasonPart,
                     const std::string& version = "1.6.2", bool fetched = true) {
    ASSERT_EQ(Window.Log.size(), static_cast<std::size_t>(failed));
    ASSERT_EQ(Window.Boxes.size(), 1u);
    const Box& box = Window.Boxes[0];
    const std::string prefix = "Не удалось скачать " + std::string(GameFileLogName(failed)) + "\n";
    EXPECT_TRUE(box.Text.starts_with(prefix)) << box.Text;
    EXPECT_NE(box.Text.find(reasonPart), std::string::npos) << box.Text;
    EXPECT_EQ(box.Caption, "Ошибка!");
    EXPECT_EQ(box.Icon, MessageIcon::Error);
    EXPECT_TRUE(Window.ButtonEnabled);
    EXPECT_TRUE(Window.Heights.empty()) << "no collapse after a failure";
    if (failed == 0) {
      EXPECT_TRUE(Window.Bars.empty());
      EXPECT_EQ(Window.Counter, "(0/28)");
    } else {
      EXPECT_EQ(Window.Bars.back(), ProgressPercent(failed - 1));
      EXPECT_EQ(Window.Counter, "(" + std::to_string(failed) + "/28)");
    }
    std::set<std::string> expected;
    for (int i = 0; i < failed; ++i)
      expected.insert(fs::relative(Path(i, version), GameDir).string());
    EXPECT_EQ(FilesBelow(GameDir), expected);
    // A failed fetch makes no folders either.
    if (failed < NativesFirstIndex) {
      EXPECT_FALSE(fs::exists(Path(failed).parent_path()));
    }
    // No request after the failed one.
    EXPECT_EQ(static_cast<int>(Files.Requests().size() + Natives.Requests().size()),
              failed + (fetched ? 1 : 0));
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
  const int percents[GameFilesCount] = {0,  4,  7,  11, 15, 19, 22, 26, 30, 33, 37, 41, 44, 48,
                                        52, 56, 59, 63, 67, 70, 74, 78, 81, 85, 89, 93, 96, 100};
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(ProgressPercent(i), percents[i]) << i;
  EXPECT_EQ(CounterText(0), "(1/28)");
  EXPECT_EQ(CounterText(27), "(28/28)");
}

TEST_F(Download, CompleteRunSavesAllFilesReportsEachAndCollapsesAfterTheBox) {
  // Present files are fetched again and replaced.
  WriteFile(Path(0), "old argo");
  // The client and its connection are gone by the time the box shows.
  bool releasedBeforeTheBox = false;
  Window.WhileBoxIsOpen = [&] {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (Natives.ClosedByClient() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    releasedBeforeTheBox = Natives.ClosedByClient() == 1;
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

  // On the wire: 19 requests on one connection to the file server, 9 on a new one to the
  // natives server, each exactly as the old client sent it.
  const auto files = Files.Requests();
  const auto natives = Natives.Requests();
  ASSERT_EQ(files.size(), 19u);
  ASSERT_EQ(natives.size(), 9u);
  EXPECT_EQ(Files.Connections(), 1);
  EXPECT_EQ(Natives.Connections(), 1);
  EXPECT_EQ(Files.ClosedByClient(), 1) << "closed when the server changed";
  EXPECT_EQ(files[0].Raw,
            RequestHead("/Minecraft.Download/libraries/argo/argo/2.25_fixed/argo-2.25_fixed.jar",
                        Files.Port()));
  EXPECT_EQ(files[18].Raw,
            RequestHead("/Minecraft.Download/versions/1.6.2/1.6.2.jar", Files.Port()));
  EXPECT_EQ(natives[0].Raw, RequestHead("/Snapshots/natives/jinput-dx8.dll", Natives.Port()));
  for (int i = 0; i < GameFilesCount; ++i)
    EXPECT_EQ((i < NativesFirstIndex ? files[i] : natives[i - NativesFirstIndex]).Target,
              Target(i));

  // In the window: a line per file, the bar through the table, the counter, then the box,
  // then the collapse from 584 down to 406 with the button enabled just before the last height.
  ASSERT_EQ(Window.Log.size(), 28u);
  for (int i = 0; i < GameFilesCount; ++i)
    EXPECT_EQ(Window.Log[i], "Скачан " + std::string(GameFileLogName(i)));
  EXPECT_EQ(Window.Log[0], "Скачан argo-2.25_fixed.jar");
  EXPECT_EQ(Window.Log[27], "Скачан jinput-wintab.dll");
  ASSERT_EQ(Window.Bars.size(), 28u);
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_EQ(Window.Bars[i], ProgressPercent(i));
  EXPECT_EQ(Window.Counter, "(28/28)");
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_EQ(Window.Boxes[0].Text, "Загрузка завершена");
  EXPECT_EQ(Window.Boxes[0].Caption, "Успешно");
  EXPECT_EQ(Window.Boxes[0].Icon, MessageIcon::Information);
  ASSERT_EQ(Window.Heights.size(), 179u);
  for (std::size_t i = 0; i < Window.Heights.size(); ++i)
    EXPECT_EQ(Window.Heights[i], 584 - static_cast<int>(i));
  std::vector<std::string> expectedEvents(28, "log");
  expectedEvents.push_back("box");
  for (int i = 0; i < 179; ++i) {
    if (i == 178) expectedEvents.push_back("enable:178");
    expectedEvents.push_back("height");
  }
  EXPECT_EQ(Window.Events, expectedEvents);
}

TEST_F(Download, NativesFollowTheSelectedVersionAndTheClientStaysAt162) {
  fs::create_directories(GameDir / "versions" / "1.5.2");
  Run("1.5.2");
  EXPECT_EQ(Window.Counter, "(28/28)");
  EXPECT_EQ(ReadFile(GameDir / "versions/1.6.2/1.6.2.jar"), Served[18]);
  EXPECT_EQ(ReadFile(GameDir / "versions/1.5.2/1.5.2-natives/jinput-dx8.dll"), Served[19]);
  EXPECT_EQ(ReadFile(GameDir / "versions/1.5.2/1.5.2-natives/jinput-wintab.dll"), Served[27]);
  EXPECT_FALSE(fs::exists(GameDir / "versions/1.6.2/1.6.2-natives"));
}

TEST_F(Download, AVersionWithoutAFolderEndsAfterNineteenFiles) {
  Run("1.7.10");
  ExpectEndedAt(19, "", "1.7.10");
  EXPECT_EQ(Window.Bars.back(), 67);
  EXPECT_EQ(Window.Counter, "(19/28)");
  EXPECT_FALSE(fs::exists(GameDir / "versions/1.7.10"));
}

// A server answer that ends the run at entry Index.
struct FailingAnswer {
  int Index;
  std::string Answer, Reason;
  ScriptedReply::Then After = ScriptedReply::Then::Keep;
};

void PrintTo(const FailingAnswer& row, std::ostream* out) {
  *out << "entry " << row.Index << ": " << row.Reason;
}

class DownloadFailure : public Download, public ::testing::WithParamInterface<FailingAnswer> {};

TEST_P(DownloadFailure, EndsTheRunAtThatFileWithTheErrorBox) {
  const FailingAnswer& row = GetParam();
  // A file already at the failing entry's place survives the failure whole.
  if (row.Index >= NativesFirstIndex) WriteFile(Path(row.Index), "old native");
  FilesScript = NativesScript = [&](const RecordedRequest& r) {
    return r.Target == Target(row.Index) ? ScriptedReply{row.Answer, row.After} : ServeGameFiles(r);
  };
  Timeouts.Receive = 300ms;
  Run("1.6.2");
  if (row.Index >= NativesFirstIndex) {
    EXPECT_EQ(ReadFile(Path(row.Index)), "old native");
    fs::remove(Path(row.Index));
  }
  ExpectEndedAt(row.Index, row.Reason);
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(Window.Boxes[0].Text.ends_with("\n" + row.Reason) ||
              Window.Boxes[0].Text.ends_with(": " + row.Reason))
      << Window.Boxes[0].Text;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadFailure,
    ::testing::Values(
        FailingAnswer{0, HttpAnswer(301, "Moved Permanently", "", "Location: /elsewhere\r\n"),
                      "Сервер ответил: 301 Moved Permanently"},
        FailingAnswer{5, "HTTP/1.1 304 Not Modified\r\n\r\n", "Сервер ответил: 304 Not Modified"},
        FailingAnswer{18, HttpAnswer(404, "Not Found", "gone"), "Сервер ответил: 404 Not Found"},
        FailingAnswer{27, HttpAnswer(500, "Internal Server Error", "oops"),
                      "Сервер ответил: 500 Internal Server Error"},
        FailingAnswer{21, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a part",
                      "соединение закрыто до конца файла", ScriptedReply::Then::Close},
        FailingAnswer{7, "", "время ожидания истекло", ScriptedReply::Then::Stall}),
    [](const ::testing::TestParamInfo<FailingAnswer>& info) {
      return "Entry" + std::to_string(info.param.Index);
    });

TEST_F(Download, AFileThatCannotBeWrittenEndsTheRunAndLeavesNoTemporaryFile) {
  // A folder in the way of entry 2: the new file cannot take its name.
  fs::create_directories(Path(2) / "in the way");
  Run("1.6.2");
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(Window.Boxes[0].Text.starts_with("Не удалось скачать guava-14.0.jar\n"))
      << Window.Boxes[0].Text;
  EXPECT_EQ(Window.Log.size(), 2u);
  EXPECT_TRUE(Window.ButtonEnabled);
  EXPECT_EQ(FilesBelow(Path(2).parent_path()), std::set<std::string>{});
  EXPECT_TRUE(fs::is_directory(Path(2) / "in the way"));
}

TEST_F(Download, WithoutAGameFolderNothingIsSaved) {
  fs::remove(GameDir);
  Run("1.6.2");
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(Window.Boxes[0].Text.starts_with("Не удалось скачать argo-2.25_fixed.jar\n"));
  EXPECT_TRUE(Window.Log.empty());
  EXPECT_EQ(Window.Counter, "(0/28)");
  EXPECT_FALSE(fs::exists(GameDir));
  EXPECT_EQ(Files.Requests().size(), 1u);
}

TEST_F(Download, ClosingTheWindowEndsTheRunPromptlyWithoutTouchingTheWindow) {
  // Entry 3 never comes: the server goes silent, for longer than anybody would wait.
  FilesScript = [this](const RecordedRequest& r) {
    return r.Target == Target(3) ? ScriptedReply{"", ScriptedReply::Then::Stall}
                                 : ServeGameFiles(r);
  };
  Timeouts.Receive = 60s;
  Run("1.6.2", 3);
  // Well within the bounded wait of the program's exit, not after the 60 s time-out.
  EXPECT_LT(EndedAt - ClosedAt, 3s);
  EXPECT_EQ(Window.Log.size(), 3u);
  EXPECT_TRUE(Window.Boxes.empty());
  EXPECT_FALSE(Window.ButtonEnabled);
  std::set<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(fs::relative(Path(i), GameDir).string());
  EXPECT_EQ(FilesBelow(GameDir), expected);
}

namespace {

std::string WithByteChanged(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
  return bytes;
}

std::string ShaReason(const std::string& expected, const std::string& received) {
  return "Контрольная сумма не совпадает: ожидалась SHA-1 " + Sha1Hex(Sha1Of(expected)) +
         ", получена " + Sha1Hex(Sha1Of(received));
}

// A file changed on its way: the server answers entry Index with Answer(its right bytes), and
// the run must refuse it with Reason(its right bytes).
struct AlteredFile {
  const char* Name;
  int Index;
  std::function<ScriptedReply(const std::string& file)> Answer;
  std::function<std::string(const std::string& file)> Reason;
};

void PrintTo(const AlteredFile& row, std::ostream* out) { *out << row.Name; }

class DownloadRefusal : public Download, public ::testing::WithParamInterface<AlteredFile> {};

const std::string LwjglNatives = "lwjgl-platform-2.9.0-natives-windows.jar";
const std::string JinputNatives = "jinput-platform-2.0.5-natives-windows.jar";

}  // namespace

TEST_P(DownloadRefusal, KeepsTheOldFileAndEndsTheRunNamingWhatDiffers) {
  const AlteredFile& row = GetParam();
  PlaceOldFile(row.Index);
  const std::string file = Served[row.Index];
  FilesScript = NativesScript = [&](const RecordedRequest& r) {
    return r.Target == Target(row.Index) ? row.Answer(file) : ServeGameFiles(r);
  };
  Timeouts.Receive = 300ms;
  Run("1.6.2");
  ExpectOldFileKeptAndTakeItAway(row.Index);
  const std::string reason = row.Reason(file);
  ExpectEndedAt(row.Index, reason);
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(Window.Boxes[0].Text.ends_with(reason)) << Window.Boxes[0].Text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DownloadRefusal,
    ::testing::Values(
        AlteredFile{
            "LibraryWithAChangedByte", 2,
            [](const std::string& f) { return ScriptedReply{OkAnswer(WithByteChanged(f, 7))}; },
            [](const std::string& f) { return ShaReason(f, WithByteChanged(f, 7)); }},
        AlteredFile{
            "ClientWithAChangedByte", 18,
            [](const std::string& f) {
              return ScriptedReply{OkAnswer(WithByteChanged(f, f.size() - 1))};
            },
            [](const std::string& f) { return ShaReason(f, WithByteChanged(f, f.size() - 1)); }},
        AlteredFile{
            "NativesArchiveWithAChangedByte", 16,
            [](const std::string& f) {
              return ScriptedReply{OkAnswer(WithByteChanged(f, f.size() / 2))};
            },
            [](const std::string& f) { return ShaReason(f, WithByteChanged(f, f.size() / 2)); }},
        AlteredFile{"LibraryAByteShort", 4,
                    [](const std::string& f) { return ScriptedReply{OkAnswer(f.substr(1))}; },
                    [](const std::string& f) {
                      return "Размер не совпадает: ожидалось " + platform::BytesText(f.size()) +
                             ", получено " + std::to_string(f.size() - 1);
                    }},
        AlteredFile{"LibraryAByteTooLong", 5,
                    [](const std::string& f) { return ScriptedReply{OkAnswer(f + "!")}; },
                    [](const std::string& f) {
                      return "Размер не совпадает: ожидалось " + platform::BytesText(f.size()) +
                             ", получено больше";
                    }},
        AlteredFile{"LibraryInChunksThatDoNotEnd", 9,
                    [](const std::string& f) {
                      std::string chunks = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
                      for (int i = 0; i < 100; ++i)
                        chunks += "400\r\n" + std::string(1024, 'x') + "\r\n";
                      (void)f;
                      return ScriptedReply{chunks, ScriptedReply::Then::Stall};
                    },
                    [](const std::string& f) {
                      return "Размер не совпадает: ожидалось " + platform::BytesText(f.size()) +
                             ", получено больше";
                    }},
        AlteredFile{
            "LibraryCutShort", 12,
            [](const std::string& f) {
              return ScriptedReply{
                  "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(f.size()) + "\r\n\r\n" +
                      f.substr(0, f.size() / 2),
                  ScriptedReply::Then::Close};
            },
            [](const std::string&) { return std::string("соединение закрыто до конца файла"); }},
        AlteredFile{
            "NativeLibraryWithAChangedByte", 23,
            [](const std::string& f) { return ScriptedReply{OkAnswer(WithByteChanged(f, 5))}; },
            [](const std::string&) {
              return "Файл не совпадает с lwjgl.dll из " + LwjglNatives + ", начиная с байта 5";
            }},
        AlteredFile{"NativeLibraryAByteShort", 26,
                    [](const std::string& f) { return ScriptedReply{OkAnswer(f.substr(1))}; },
                    [](const std::string& f) {
                      return "Файл не совпадает с jinput-raw_64.dll из " + JinputNatives +
                             ": ожидалось " + platform::BytesText(f.size()) + ", получено " +
                             std::to_string(f.size() - 1);
                    }},
        AlteredFile{"NativeLibraryAByteTooLong", 19,
                    [](const std::string& f) { return ScriptedReply{OkAnswer(f + "!")}; },
                    [](const std::string& f) {
                      return "Файл не совпадает с jinput-dx8.dll из " + JinputNatives +
                             ": ожидалось " + platform::BytesText(f.size()) + ", получено больше";
                    }}),
    [](const ::testing::TestParamInfo<AlteredFile>& info) { return std::string(info.param.Name); });

class NativesArchiveTrouble;

namespace {

// A natives archive that passed its own check but cannot vouch for a native library: Prepare
// sets it up, and the run must refuse entry Failed, unfetched, with Reason.
struct ArchiveTrouble {
  const char* Name;
  std::function<void(NativesArchiveTrouble&)> Prepare;
  int Failed;
  std::string Reason;
};

void PrintTo(const ArchiveTrouble& row, std::ostream* out) { *out << row.Name; }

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
  PlaceOldFile(row.Failed);
  Run("1.6.2");
  ExpectOldFileKeptAndTakeItAway(row.Failed);
  // Whatever a row took from the game folder behind the run's back is put back for the count.
  for (int i = 0; i < row.Failed; ++i)
    if (!fs::exists(Path(i))) WriteFile(Path(i), Served[i]);
  ExpectEndedAt(row.Failed, row.Reason, "1.6.2", /*fetched=*/false);
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_TRUE(Window.Boxes[0].Text.ends_with("\n" + row.Reason)) << Window.Boxes[0].Text;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, NativesArchiveTrouble,
    ::testing::Values(
        ArchiveTrouble{"NoZipArchive",
                       [](NativesArchiveTrouble& test) {
                         auto files = StandInFiles();
                         files[10] = "<html>the natives moved</html>";
                         test.SetServed(files);
                       },
                       19,
                       "Файл нельзя проверить: архив " + JinputNatives +
                           " повреждён: в конце нет оглавления zip: это не архив zip, или он "
                           "обрезан"},
        ArchiveTrouble{"WithoutOneLibrary",
                       [](NativesArchiveTrouble& test) {
                         auto files = StandInFiles();
                         files[16] = testzip::Archive({{"OpenAL64.dll", files[22]},
                                                       {"lwjgl.dll", files[23]},
                                                       {"lwjgl64.dll", files[24]}});
                         test.SetServed(files);
                       },
                       21, "Файл нельзя проверить: в архиве " + LwjglNatives + " нет OpenAL32.dll"},
        ArchiveTrouble{"GoneFromTheGameFolder",
                       [](NativesArchiveTrouble& test) {
                         // Another program takes the archive away once the client is in.
                         test.Window.OnLogLine = [&test](const std::string& line) {
                           if (line == "Скачан 1.6.2.jar") fs::remove(test.Path(10));
                         };
                       },
                       19, "Файл нельзя проверить: архива " + JinputNatives + " нет в папке игры"}),
    [](const ::testing::TestParamInfo<ArchiveTrouble>& info) {
      return std::string(info.param.Name);
    });

TEST_F(Download, AJobWithoutChecksOfItsOwnHoldsTheFilesToThePublishedSums) {
  // The stand-in files are not the release's: the first one already fails.
  Run(JobAsTheWindowMakesIt());
  ExpectEndedAt(0, "Размер не совпадает: ожидалось 74953 байта, получено " +
                       std::to_string(Served[0].size()));
}

TEST_F(Download, ClientSha1SettingLetsTheServersOwnClientThrough) {
  // A server with its own build of the client, and the release's libraries (stood in for here).
  GameFileChecks = Checks;
  GameFileChecks[18] = PublishedChecks[18];
  std::string sum = Sha1Hex(Sha1Of(Served[18]));
  std::transform(sum.begin(), sum.end(), sum.begin(), ::toupper);
  ApplyCheckSettings(sum, std::nullopt);
  Run(JobAsTheWindowMakesIt());
  EXPECT_EQ(Window.Counter, "(28/28)");
  EXPECT_EQ(ReadFile(Path(18)), Served[18]);
}

TEST_F(Download, VerifyGameFilesZeroKeepsWhateverTheServersSend) {
  ApplyCheckSettings(std::nullopt, "0");
  Run(JobAsTheWindowMakesIt());
  ASSERT_EQ(Window.Boxes.size(), 1u);
  EXPECT_EQ(Window.Boxes[0].Text, "Загрузка завершена");
  for (int i = 0; i < GameFilesCount; ++i) EXPECT_TRUE(ReadFile(Path(i)) == Served[i]) << i;
}
