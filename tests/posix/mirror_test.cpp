// The file server's mirror tool against stand-ins of its two upstreams on loopback, which serve
// made-up game files; the tool checks them by a table of their own sums, made as the published
// one is. What the folder holds, that the launcher downloads from it, what a second run does,
// and each way a run fails.

#include "mirror/MakeMirror.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TForm1.h"
#include "app/core/GameFolder.h"
#include "download/DownloadTexts.h"
#include "download/TDownload.h"
#include "platform/Sha1.h"
#include "tests/FakeFormView.h"
#include "tests/NginxMirror.h"
#include "tests/PlainUiThread.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestGameFiles.h"
#include "tests/TestSupport.h"
#include "tests/win32/WindowMirror.h"
#include "thread/TThread.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One system's first group as the stand-ins serve it, with the sums of those bytes. The sizes
// are those of the Windows program's end-to-end mirror, so that the folder the tool makes holds
// the very files that test's launcher downloads and checks.
template <std::size_t Count>
struct StandInGroup {
  explicit StandInGroup(const std::array<GameFile, Count>& list) {
    for (int index = 0; index < NativesFirstIndex; ++index) {
      Bytes[index] = testfiles::MirrorFileOf(list, index, WindowMirrorSize);
      Hex[index] = platform::Sha1Hex(testsupport::Sha1Of(Bytes[index]));
      Sums[index] = {manifest::LogNameOf(list[index].Stored), Hex[index], Bytes[index].size()};
    }
  }
  std::array<std::string, NativesFirstIndex> Bytes, Hex;
  FirstGroupSums Sums;
};

// Where a launcher asks for entry index of list, below the server's root.
template <std::size_t Count>
std::string RequestPath(const std::array<GameFile, Count>& list, int index) {
  // The lists store paths with backslashes, while request targets and the paths below the mirror
  // folder use forward slashes: a stored a\b.jar becomes a/b.jar.
  std::string stored(list[index].Stored);
  std::replace(stored.begin(), stored.end(), '\\', '/');
  // The index alone chooses the server folder: entries below NativesFirstIndex go under
  // GameFilesServerFolder, the rest under NativesServerFolder. The result is used both as the path
  // below the mirror folder and as the key that BytesOf searches for.
  return std::string(index < NativesFirstIndex ? GameFilesServerFolder : NativesServerFolder) +
         stored;
}

using testsupport::FilesBelow;

// A server that answers anything with a line of plain text at once and hangs up, as a plain
// HTTP server answers a TLS handshake.
class PlainTextServer {
 public:
  // The port in the zeroed address stays 0, so the kernel picks a free one and parallel test runs
  // do not collide. A failed socket call needs no check of its own, because bind then fails on the
  // descriptor -1.
  PlainTextServer() : Socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The order matters: getsockname can tell the chosen port only after bind, and a client may
    // connect as soon as listen has succeeded, even before the thread reaches accept.
    if (::bind(Socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(Socket_, 4) != 0 ||
        ::getsockname(Socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("the plain text server cannot listen");
    Port_ = ntohs(address.sin_port);
    // Started last, when the socket is listening and the port is known, as the thread uses this
    // object's members through the captured pointer.
    Talker_ = std::thread([this] {
      // Serves one client at a time until accept fails, which is what the destructor's shutdown
      // brings about.
      for (int client; (client = ::accept(Socket_, nullptr, nullptr)) >= 0;) {
        constexpr std::string_view Line = "HTTP/1.1 400 Bad Request\r\n\r\n";
        // The request is never read. The client may already have hung up, so the result is
        // ignored, and MSG_NOSIGNAL turns what would be a SIGPIPE ending the whole test program
        // into a plain error.
        [[maybe_unused]] const ssize_t sent =
            ::send(client, Line.data(), Line.size(), MSG_NOSIGNAL);
        ::close(client);
      }
    });
  }
  ~PlainTextServer() {
    ::shutdown(Socket_, SHUT_RDWR);
    // The shutdown before this wakes the thread out of accept; without it the join would wait
    // forever. The descriptor is closed only after the join, so its number cannot be reused while
    // the thread still calls accept on it.
    Talker_.join();
    ::close(Socket_);
  }
  // The object owns a descriptor and its thread holds a pointer to it, so neither may be
  // duplicated.
  PlainTextServer(const PlainTextServer&) = delete;
  PlainTextServer& operator=(const PlainTextServer&) = delete;

  std::uint16_t Port() const { return Port_; }

 private:
  int Socket_;
  std::uint16_t Port_ = 0;
  std::thread Talker_;
};

// Splits at newlines and drops them. A newline at the end adds no empty line, so "a\nb\n" gives
// two lines and an empty text gives none; the count of output lines below relies on this.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The members depend on their order of declaration: Files is built from the sums of Windows and
// Linux, and the servers' handlers read the two maps. The maps therefore come before the servers,
// and are destroyed after them.
class MirrorTool : public ::testing::Test {
 protected:
  MirrorTool() : Files(MirrorFiles(Windows.Sums, Linux.Sums)) {
    for (const MirrorFile& file : Files) {
      // Unpacked files come out of archives that are themselves fetched, so no upstream has to
      // offer them.
      if (file.IsUnpacked()) continue;
      // Throws when the tool's list names a fetched file that neither game file list has, so such
      // a mismatch shows at once rather than as a 404 later.
      const std::string& bytes = BytesOf(file.Path);
      (file.From == Upstream::Client ? ClientFiles : LibraryFiles)[file.UpstreamPath] = bytes;
    }
  }

  // The made-up bytes of the fetched file at path in the mirror.
  const std::string& BytesOf(const std::string& path) const {
    // Windows is looked at first, so a path that both systems share, such as the client's, gives
    // the Windows bytes. The first test compares the folder with both groups, so the two must hold
    // the same bytes for it.
    for (int index = 0; index < NativesFirstIndex; ++index) {
      if (RequestPath(WindowsGameFiles, index) == path) return Windows.Bytes[index];
      if (RequestPath(LinuxGameFiles, index) == path) return Linux.Bytes[index];
    }
    throw std::logic_error("no stand-in file at " + path);
  }

  static ScriptedReply Serve(const std::map<std::string, std::string>& files,
                             const std::string& base, const RecordedRequest& request) {
    // Strips the base to get the map's key: with the base /maven/, the target /maven/argo/x.jar
    // looks up argo/x.jar. A target outside the base takes the same way out as an unknown file,
    // the 404 below.
    const auto file = request.Target.starts_with(base)
                          ? files.find(request.Target.substr(base.size()))
                          : files.end();
    if (file == files.end()) return {HttpAnswer(404, "Not Found", "")};
    return {OkAnswer(file->second)};
  }

  // Runs the tool with the stand-ins as its upstreams, into Folder; its exit status.
  int Run(const std::vector<std::string>& more = {}) {
    // The two upstream options come first, then whatever the test adds, and the folder last as the
    // positional argument.
    std::vector<std::string> arguments = {"--libraries-url", Libraries.Url("/maven/"),
                                          "--client-url", Client.Url("/objects/")};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(Folder.string());
    // Both streams are emptied first, so that after a second run the test sees only what that run
    // said.
    Out.str("");
    Err.str("");
    // Passing Files makes the tool check against the sums of the made-up bytes; the last test runs
    // the built program, which gets no such list.
    return RunMakeMirror(arguments, Files, Out, Err);
  }

  // Counts from the start of the test and not per run, so a test with two runs has to compare with
  // the count it noted in between.
  int Requests() const {
    return static_cast<int>(Libraries.Requests().size() + Client.Requests().size());
  }

  testsupport::ScratchFolder Scratch;
  // Only a name at this point: nothing here creates the folder, which leaves that to the tool.
  fs::path Folder = Scratch.Root() / "mirror";
  StandInGroup<WindowsGameFiles.size()> Windows{WindowsGameFiles};
  StandInGroup<LinuxGameFiles.size()> Linux{LinuxGameFiles};
  std::vector<MirrorFile> Files;
  std::map<std::string, std::string> LibraryFiles, ClientFiles;
  // The handler looks into the map at each request, so the constructor can fill the maps after the
  // servers have started, and a test can change the bytes between runs.
  ScriptedHttpServer Libraries{
      [this](const RecordedRequest& request) { return Serve(LibraryFiles, "/maven/", request); }};
  ScriptedHttpServer Client{
      [this](const RecordedRequest& request) { return Serve(ClientFiles, "/objects/", request); }};
  std::ostringstream Out, Err;
};

TEST_F(MirrorTool, MakesTheServersFolderThatTheLauncherDownloadsFromToTheEnd) {
  ASSERT_EQ(Run(), 0) << Err.str();
  EXPECT_EQ(Err.str(), "");

  // Every file either system's launcher asks for, where it asks for it, and nothing else: the
  // Windows natives as their archives hold them, so that the Windows launcher's check of each
  // against its archive passes.
  std::set<std::string> expected;
  // Goes through the whole Windows list, natives included, whereas the Linux loop stops at
  // NativesFirstIndex, so no unpacked Linux natives are expected.
  for (int index = 0; index < static_cast<int>(WindowsGameFiles.size()); ++index) {
    const std::string path = RequestPath(WindowsGameFiles, index);
    expected.insert(path);
    EXPECT_EQ(testsupport::ReadFile(Folder / path),
              testfiles::MirrorFileOf(WindowsGameFiles, index, WindowMirrorSize))
        << path;
  }
  for (int index = 0; index < NativesFirstIndex; ++index) {
    const std::string path = RequestPath(LinuxGameFiles, index);
    expected.insert(path);
    EXPECT_EQ(testsupport::ReadFile(Folder / path), Linux.Bytes[index]) << path;
  }
  // Comparing whole sets also catches a file too many, such as a leftover temporary. Paths that
  // both systems ask for were inserted twice and count once, which is how the two lists come to
  // 30.
  EXPECT_EQ(FilesBelow(Folder), expected);
  EXPECT_EQ(expected.size(), 30u);
  // The client by its sum, the libraries by their Maven paths.
  const std::vector<RecordedRequest> client = Client.Requests();
  // Both systems need the client, yet it is requested once.
  ASSERT_EQ(client.size(), 1u);
  EXPECT_EQ(client[0].Target, "/objects/" + Windows.Hex[ClientIndex] + "/client.jar");
  EXPECT_EQ(Libraries.Requests().at(0).Target, "/maven/argo/argo/2.25_fixed/argo-2.25_fixed.jar");

  const std::vector<std::string> lines = Lines(Out.str());
  // One line for each of the 30 files and one summary line.
  ASSERT_EQ(lines.size(), 31u) << Out.str();
  EXPECT_EQ(lines[0],
            "1/30 argo-2.25_fixed.jar (" + std::to_string(Windows.Bytes[0].size()) + " bytes) ok");
  // The first 23 characters are exactly this text; what follows on the line is left open.
  EXPECT_EQ(lines[29].substr(0, 23), "30/30 jinput-wintab.dll");
  EXPECT_EQ(lines[30], "30 files in place in " + Folder.string() +
                           ": 21 fetched, 9 unpacked, 0 already in place");

  // Served as it is, the folder gives this system's launcher every file, each checked.
  mirror::NginxServer nginx(Folder, Scratch.Root() / "nginx");
  FakeFormView view;
  TForm1 form(view);
  form.FormCreate();
  form.Downloads = DownloadSettings{nginx.GameFilesBaseUrl(), nginx.NativesBaseUrl(),
                                    testfiles::MirrorChecks(WindowMirrorSize)};
  fs::create_directories(testsupport::PathOf(GameDir) / "versions/1.6.2");
  view.SetText(ControlId::ComboBox1, "1.6.2");
  PlainUiThread ui;
  form.Click(ControlId::Button1);
  // The downloading runs on threads of its own. The boxes and the label are final only when no
  // thread is left, so nothing about the form is checked before that.
  ASSERT_TRUE(ui.RunUntil([] { return TThread::RunningCount() == 0; }, 60s));
  ASSERT_EQ(view.Boxes.size(), 1u);
  EXPECT_EQ(view.Boxes[0].Text, DoneText);
  // The counter ends on the index of the last file, which is one less than their number.
  EXPECT_EQ(view.Text(ControlId::Label8), CounterText(GameFilesCount - 1));
}

TEST_F(MirrorTool, ASecondRunFetchesNothingInPlaceAndReplacesWhatDoesNotPass) {
  ASSERT_EQ(Run(), 0) << Err.str();
  // The baseline for the second run, as Requests keeps counting through the whole test.
  const int firstRun = Requests();
  const std::string guava =
      "Minecraft.Download/libraries/com/google/guava/guava/14.0/guava-14.0.jar";
  const std::string dll = "Snapshots/natives/lwjgl.dll";
  const std::string guavaBytes = testsupport::ReadFile(Folder / guava);
  const std::string dllBytes = testsupport::ReadFile(Folder / dll);
  testsupport::WriteFile(Folder / guava, "not guava");
  // Drops the first byte and adds one at the end, so the size stays right and only a comparison of
  // the contents can find the damage. The library above is spoiled the other way, by its size.
  testsupport::WriteFile(Folder / dll, dllBytes.substr(1) + "x");

  ASSERT_EQ(Run(), 0) << Err.str();
  // The spoiled dll costs no request, because it is unpacked again from the archive that is still
  // in place.
  EXPECT_EQ(Requests(), firstRun + 1) << "only the library in the way is fetched again";
  EXPECT_EQ(testsupport::ReadFile(Folder / guava), guavaBytes);
  EXPECT_EQ(testsupport::ReadFile(Folder / dll), dllBytes);
  const std::string out = Out.str();
  // The text "not guava" is 9 bytes long, so the size already gives it away and the message speaks
  // of bytes, not of sums.
  EXPECT_NE(out.find("3/30 guava-14.0.jar: the file in place is not the right one (expected " +
                     std::to_string(guavaBytes.size()) + " bytes, got 9 bytes); replacing it"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("lwjgl.dll: the file in place is not the right one (it is not the copy in "
                     "lwjgl-platform-2.9.0-natives-windows.jar); replacing it"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("2/30 gson-2.2.2.jar (" + std::to_string(Windows.Bytes[1].size()) +
                     " bytes) already in place"),
            std::string::npos)
      << out;
  // The first three numbers add up to the 30 files: 1 + 1 + 28. The 2 replaced are the fetched and
  // the unpacked one counted again.
  EXPECT_NE(out.find(": 1 fetched, 1 unpacked, 28 already in place, 2 replaced"), std::string::npos)
      << out;
}

TEST_F(MirrorTool, AFileThatIsNotThePublishedOneOrCannotBeFetchedEndsTheRunAndLeavesNothingOfIt) {
  struct Row {
    std::string Name;
    // The first library's answer, or none to fail the client instead.
    std::optional<ScriptedReply> Argo;
    std::string Reason;
  };
  const std::string argo = Windows.Bytes[0];
  std::string changed = argo;
  // Flips one bit and keeps the length, so the size check passes and the SHA-1 has to find it.
  changed[100] ^= 1;
  // Each reason is compared as the beginning of what follows the address, so a row may stop early,
  // as the client's does before the sum. One byte less and one byte more are told apart: the first
  // is reported as a wrong size, the second as the server sending too much.
  const std::vector<Row> rows = {
      {"other bytes", ScriptedReply{OkAnswer(changed)},
       " is not the published file: expected SHA-1 " + Windows.Hex[0] + ", got " +
           platform::Sha1Hex(testsupport::Sha1Of(changed))},
      {"fewer bytes", ScriptedReply{OkAnswer(argo.substr(1))},
       " is not the published file: expected " + std::to_string(argo.size()) + " bytes, got " +
           std::to_string(argo.size() - 1) + " bytes"},
      {"more bytes", ScriptedReply{OkAnswer(argo + "x")},
       ": the server sent more than the file's " + std::to_string(argo.size()) + " bytes"},
      {"a status", ScriptedReply{HttpAnswer(403, "Forbidden", "no")},
       ": the server answered HTTP status 403"},
      {"the client's other bytes", std::nullopt, " is not the published file: expected SHA-1 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Without this, files left by an earlier row could hide what the present one leaves behind.
    fs::remove_all(Folder);
    std::string said;
    if (row.Argo) {
      ScriptedHttpServer upstream([&](const RecordedRequest&) { return *row.Argo; });
      // No client address is given, as the run has to end at the first library, before the
      // client's turn.
      const std::vector<std::string> arguments = {"--libraries-url", upstream.Url("/maven/"),
                                                  Folder.string()};
      // This row calls the tool directly and not through Run, which would have emptied the stream.
      Err.str("");
      EXPECT_EQ(RunMakeMirror(arguments, Files, Out, Err), 1);
      EXPECT_EQ(FilesBelow(Folder), std::set<std::string>{}) << "nothing of it is left";
      EXPECT_FALSE(fs::exists(Folder / "Minecraft.Download")) << "nor its folders";
      said = "argo-2.25_fixed.jar from " +
             upstream.Url("/maven/argo/argo/2.25_fixed/argo-2.25_fixed.jar") + row.Reason;
    } else {
      // A reference into the map the server answers from, so the flipped bit below is what gets
      // served. The client is the one entry there; the good bytes are put back after the run.
      std::string& client = ClientFiles.begin()->second;
      const std::string published = client;
      client[7] ^= 1;
      EXPECT_EQ(Run(), 1);
      client = published;
      // The files before it are whole and checked; nothing of the client, nor its folders.
      EXPECT_TRUE(fs::exists(Folder / RequestPath(WindowsGameFiles, ClientIndex - 1)));
      EXPECT_FALSE(fs::exists(Folder / "Minecraft.Download/versions")) << Out.str();
      said = "1.6.2.jar from " +
             Client.Url("/objects/" + Windows.Hex[ClientIndex] + "/client.jar") + row.Reason;
    }
    const std::string err = Err.str();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the text.
    EXPECT_EQ(err.rfind("make-mirror: " + said, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line";
  }
}

TEST_F(MirrorTool, AnUpstreamThatCannotBeReachedOrAFolderThatCannotBeMadeEndsTheRunWithTheReason) {
  // A port nobody listens on: the server, once there, has gone.
  std::string refusedUrl;
  {
    // The server lives only in this block. Its address is noted while it listens, and once it is
    // destroyed a connection to that port is refused.
    ScriptedHttpServer gone;
    refusedUrl = gone.Url("/maven/");
  }
  const std::string argoPath = "argo/argo/2.25_fixed/argo-2.25_fixed.jar";
  struct Row {
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Reason;
  };
  // A plain file where a parent folder is needed: nothing can be created below it, whoever runs
  // the test.
  testsupport::WriteFile(Scratch.Root() / "a-file");
  PlainTextServer plain;
  const std::string tlsUrl = "https://127.0.0.1:" + std::to_string(plain.Port()) + "/maven/";
  // The TLS row ends after the colon, since the wording of the handshake's failure is not pinned
  // down. That the address is named and the run ends with 1 is enough.
  const std::vector<Row> rows = {
      {"host down",
       {"--libraries-url", refusedUrl, Folder.string()},
       "make-mirror: argo-2.25_fixed.jar from " + refusedUrl + argoPath + ": Failed to connect"},
      // A plain HTTP server where TLS is expected.
      {"TLS",
       {"--libraries-url", tlsUrl, Folder.string()},
       "make-mirror: argo-2.25_fixed.jar from " + tlsUrl + argoPath + ": "},
      {"folder",
       {"--libraries-url", Libraries.Url("/maven/"), (Scratch.Root() / "a-file/mirror").string()},
       "make-mirror: " + (Scratch.Root() / "a-file/mirror").string() + ": cannot make the folder"},
  };
  for (const Row& row : rows) {
    Err.str("");
    EXPECT_EQ(RunMakeMirror(row.Arguments, Files, Out, Err), 1) << row.Name;
    EXPECT_EQ(Err.str().rfind(row.Reason, 0), 0u) << row.Name << ": " << Err.str();
    EXPECT_EQ(FilesBelow(Folder), std::set<std::string>{}) << row.Name;
  }
}

TEST_F(MirrorTool, GoesThroughTheProxyTheEnvironmentNames) {
  // The proxy answers for every server; the upstream's own name is never looked up here.
  ScriptedHttpServer proxy(
      [](const RecordedRequest&) { return ScriptedReply{HttpAnswer(404, "Not Found", "")}; });
  testsupport::EnvironmentGuard httpProxy("http_proxy", proxy.Url("").c_str());
  // An exclusion list set on the machine could send the request past the proxy, so both spellings
  // are overridden for the length of the test.
  testsupport::EnvironmentGuard noProxy("no_proxy", nullptr);
  testsupport::EnvironmentGuard noProxyUpper("NO_PROXY", nullptr);
  const std::vector<std::string> arguments = {"--libraries-url", "http://libraries.mirror.example/",
                                              Folder.string()};
  EXPECT_EQ(RunMakeMirror(arguments, Files, Out, Err), 1);
  // The 404 for the first library ends the run, so there is neither a second try nor a second
  // file.
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // A whole address as the target is what a client sends to a proxy; a server asked directly would
  // see only the path.
  EXPECT_EQ(proxy.Requests()[0].Target,
            "http://libraries.mirror.example/argo/argo/2.25_fixed/argo-2.25_fixed.jar");
  EXPECT_NE(Err.str().find("HTTP status 404"), std::string::npos) << Err.str();
}

// Wrong usage gives status 2, which keeps it apart from the 1 of a run that failed. The text is
// looked for in both streams together, so the rows do not fix which one carries it.
TEST_F(MirrorTool, TakesItsOptionsAndDIROnly) {
  struct Row {
    std::vector<std::string> Arguments;
    int Status;
    std::string Said;
  };
  const std::vector<Row> rows = {
      {{"--help"}, 0, "--libraries-url URL"},
      {{"--help"}, 0, "--client-url URL"},
      {{}, 2, "usage: make-mirror.sh"},
      {{"--libraries-url"}, 2, "--libraries-url needs a URL"},
      {{"--mirror", "d"}, 2, "unknown argument: --mirror"},
      {{"d1", "d2"}, 2, "unknown argument: d2"},
  };
  for (const Row& row : rows) {
    Out.str("");
    Err.str("");
    EXPECT_EQ(RunMakeMirror(row.Arguments, Files, Out, Err), row.Status);
    EXPECT_NE((Out.str() + Err.str()).find(row.Said), std::string::npos) << Out.str() << Err.str();
  }
  // None of these calls, not even the one with two folders, gets as far as an upstream.
  EXPECT_EQ(Requests(), 0);
}

TEST_F(MirrorTool, TheProgramChecksByThePublishedSumsAndRefusesMadeUpFiles) {
  // The built program is run through the shell. popen hands over standard output only, so 2>&1 is
  // needed to catch the error message as well.
  const std::string command = std::string(KV_MIRROR_PROGRAM) + " --libraries-url " +
                              Libraries.Url("/maven/") + " --client-url " +
                              Client.Url("/objects/") + " " + Folder.string() + " 2>&1";
  FILE* program = ::popen(command.c_str(), "r");
  ASSERT_NE(program, nullptr);
  std::string said;
  char buffer[4096];
  // Reads until the program closes its end. pclose comes after that, as a program blocked on a
  // full pipe would never exit.
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, program)) > 0;)
    said.append(buffer, read);
  const int status = ::pclose(program);
  // pclose gives a wait status and not the exit code, so it has to be taken apart; a program
  // killed by a signal fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << ": " << said;
  // Stops at "expected" because either the size or the sum may be the first thing found wrong with
  // the made-up file.
  EXPECT_EQ(said.rfind("make-mirror: argo-2.25_fixed.jar from " +
                           Libraries.Url("/maven/argo/argo/2.25_fixed/argo-2.25_fixed.jar") +
                           " is not the published file: expected ",
                       0),
            0u)
      << said;
  EXPECT_EQ(FilesBelow(Folder), std::set<std::string>{});
}

}  // namespace
