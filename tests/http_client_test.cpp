// The HTTP client against a scripted server on loopback: the bytes it sends, the answers it
// takes and refuses, its connections, its time-outs and its cancel.

#include "download/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "download/DownloadTexts.h"
#include "tests/ScriptedHttpServer.h"
#include "tests/TestSupport.h"

#ifndef _WIN32
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

using namespace std::chrono_literals;

namespace {

std::string RequestHead(const std::string& target, const std::string& host,
                        const std::string& cookie = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host +
         "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
         "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n" +
         (cookie.empty() ? "" : "Cookie: " + cookie + "\r\n") + "\r\n";
}

// The whole body of url, gathered from its pieces.
std::string GetBody(HttpClient& client, const std::string& url) {
  std::string body;
  client.Get(url, [&body](std::string_view piece) { body += piece; });
  return body;
}

std::string ErrorOf(HttpClient& client, const std::string& url,
                    std::uint64_t maxBodySize = MaxBodySize) {
  std::string body;
  try {
    client.Get(
        url, [&body](std::string_view piece) { body += piece; }, maxBodySize);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  ADD_FAILURE() << "no error for " << url << ", body " << body;
  return {};
}

// host:port of a test server, as the client's texts name it.
std::string ServerOf(const auto& server) { return "127.0.0.1:" + std::to_string(server.Port()); }

// Server threads see a closed connection a moment after the client closed it.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 200 && !condition(); ++i) std::this_thread::sleep_for(10ms);
  return condition();
}

}  // namespace

TEST(HttpClient, SendsExactlyTheRequestLineAndHeadersOnOneConnection) {
  ScriptedHttpServer server;
  HttpClient client;
  std::string body =
      GetBody(client, server.Url("/Minecraft.Download/libraries\\argo\\argo-2.25_fixed.jar"));
  EXPECT_EQ(body, BodyFor("/Minecraft.Download/libraries/argo/argo-2.25_fixed.jar"));
  body = GetBody(client, server.Url("/x/second"));
  EXPECT_EQ(body, BodyFor("/x/second"));

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  EXPECT_EQ(requests[0].Raw,
            RequestHead("/Minecraft.Download/libraries/argo/argo-2.25_fixed.jar", host));
  EXPECT_EQ(requests[1].Raw, RequestHead("/x/second", host));
  EXPECT_EQ(requests[1].Connection, 0);
  EXPECT_EQ(server.Connections(), 1);
}

// A name, not an address: the system's resolver finds the server, and the request names the
// host as the address did.
TEST(HttpClient, ALocalhostNameIsLookedUpAndNamedInHost) {
  ScriptedHttpServer server;
  HttpClient client;
  const std::string host = "localhost:" + std::to_string(server.Port());
  EXPECT_EQ(GetBody(client, "http://" + host + "/versions/1.6.2/1.6.2.jar"),
            BodyFor("/versions/1.6.2/1.6.2.jar"));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Raw, RequestHead("/versions/1.6.2/1.6.2.jar", host));
}

// The request of a file on port 80 of 127.0.0.1, served there: "" when its Host names no port,
// else what went wrong.
std::string RequestOnPort80() {
  try {
    ScriptedHttpServer server(ScriptedHttpServer::ServeEverything, 80);
    HttpClient client;
    const std::string body = GetBody(client, "http://127.0.0.1/Snapshots/natives/lwjgl.dll");
    const std::vector<RecordedRequest> requests = server.Requests();
    if (requests.size() != 1) return std::to_string(requests.size()) + " requests";
    const std::string expected = RequestHead("/Snapshots/natives/lwjgl.dll", "127.0.0.1");
    if (requests[0].Raw != expected) return "request\n" + requests[0].Raw + "expected\n" + expected;
    return {};
  } catch (const std::exception& error) {
    return error.what();
  }
}

#ifdef _WIN32
TEST(HttpClient, NamesNoPortInHostForPort80) { EXPECT_EQ(RequestOnPort80(), ""); }
#else
// Runs check in a child process with a network of its own: a network namespace, inside a user
// namespace of its own where the test is not root, so that the child may take port 80 and
// nothing else of the machine holds it or answers there. With a silent name server, the
// child's resolver asks 127.0.0.1, where a socket takes the questions and never answers.
// Gives check's outcome ("" when it holds), or "skip: " and why the system refused.
std::string InANetworkOfItsOwn(const std::function<std::string()>& check,
                               bool silentNameServer = false) {
  int pipe[2];
  if (::pipe(pipe) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t child = fork();
  if (child < 0) return std::string("no child: ") + std::strerror(errno);
  if (child == 0) {
    close(pipe[0]);
    const auto tell = [&](const std::string& outcome) {
      [[maybe_unused]] const ssize_t written = write(pipe[1], outcome.data(), outcome.size());
      _exit(0);
    };
    const auto failed = [](const char* step) {
      return step + std::string(": ") + std::strerror(errno);
    };
    if (geteuid() != 0 && unshare(CLONE_NEWUSER) != 0) tell(failed("skip: no user namespace"));
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) tell(failed("skip: no network namespace"));
    // The new network's loopback starts down.
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    loopback.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    if (socket < 0 || ioctl(socket, SIOCSIFFLAGS, &loopback) != 0) tell(failed("loopback"));
    if (silentNameServer) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(53);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        tell(failed("name server port"));
      // The machine's resolver set-up, seen by this child only: one name server, asked once
      // and waited for far longer than the client waits.
      char folder[] = "/tmp/kv-resolver-XXXXXX";
      if (mkdtemp(folder) == nullptr) tell(failed("resolver folder"));
      const std::string conf = std::string(folder) + "/resolv.conf";
      testsupport::WriteFile(conf, "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n");
      const bool mounted = mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           mount(conf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
      // Read once the mount is in place; the mount goes with the child.
      std::filesystem::remove_all(folder);
      if (!mounted) tell(failed("skip: the resolver's set-up cannot be put in place"));
    }
    tell(check());
  }
  close(pipe[1]);
  std::string outcome;
  char piece[4096];
  for (ssize_t got; (got = read(pipe[0], piece, sizeof piece)) > 0;)
    outcome.append(piece, static_cast<std::size_t>(got));
  close(pipe[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return outcome + " (the child ended with status " + std::to_string(status) + ")";
  return outcome;
}

TEST(HttpClient, NamesNoPortInHostForPort80) {
  const std::string outcome = InANetworkOfItsOwn(RequestOnPort80);
  if (outcome.starts_with("skip: ")) GTEST_SKIP() << "port 80 needs root: " << outcome.substr(6);
  EXPECT_EQ(outcome, "");
}

// The system's resolver, waited for only so long: a name server that never answers ends the
// look-up at the connect time-out, and a cancel ends it at once.
TEST(HttpClient, ALookUpThatTakesTooLongEndsAtTheTimeOutOrTheCancel) {
  const std::string host = "files.kestorin.example";
  const auto errorOf = [&](HttpTimeouts timeouts, std::function<bool()> cancelled) {
    HttpClient client(timeouts, std::move(cancelled));
    try {
      client.Get("http://" + host + "/1.6.2.jar", [](std::string_view) {});
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  const std::string outcome = InANetworkOfItsOwn(
      [&] {
        HttpTimeouts shortConnect;
        shortConnect.Connect = 300ms;
        std::string said = errorOf(shortConnect, {});
        if (said != ServerNotFoundText(host, NameServerSilentReason)) return "time-out: " + said;
        // The cancel alone ends this one: the time-out is far off, and the resolver gives up
        // after 30 s.
        HttpTimeouts longConnect;
        longConnect.Connect = 1h;
        const auto start = std::chrono::steady_clock::now();
        said = errorOf(longConnect,
                       [start] { return std::chrono::steady_clock::now() - start > 300ms; });
        if (said != DownloadStoppedText) return "cancel: " + said;
        return std::string();
      },
      /*silentNameServer=*/true);
  if (outcome.starts_with("skip: ")) GTEST_SKIP() << outcome.substr(6);
  EXPECT_EQ(outcome, "");
}
#endif

TEST(HttpClient, ClosesTheConnectionWhenTheServerChanges) {
  ScriptedHttpServer first, second;
  HttpClient client;
  std::string body = GetBody(client, first.Url("/a"));
  body = GetBody(client, first.Url("/b"));
  body = GetBody(client, second.Url("/c"));
  EXPECT_TRUE(WaitFor([&] { return first.ClosedByClient() == 1; }));
  body = GetBody(client, first.Url("/d"));
  EXPECT_EQ(first.Connections(), 2);
  EXPECT_EQ(second.Connections(), 1);
  EXPECT_EQ(body, BodyFor("/d"));
}

TEST(HttpClient, TakesEveryFramingOfASuccessBody) {
  struct Row {
    std::string Name, Answer, Body;
    ScriptedReply::Then After = ScriptedReply::Then::Keep;
  };
  const std::string nonAscii("\0\r\n\xff\x80 bytes", 11);
  const Row rows[] = {
      {"length", OkAnswer(nonAscii), nonAscii},
      {"continue first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n "
       "world\r\n0\r\n\r\n",
       "hello world"},
      {"until close", "HTTP/1.1 200 OK\r\n\r\nhello world", "hello world",
       ScriptedReply::Then::Close},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", ""},
      {"other 2xx", HttpAnswer(203, "Non-Authoritative Information", "abc"), "abc"},
      // Stored as sent: the client asks for no encoding and decodes none.
      {"encoded", OkAnswer("\x1f\x8b gzip", "Content-Encoding: gzip\r\n"), "\x1f\x8b gzip"},
  };
  for (const Row& row : rows) {
    ScriptedHttpServer server([&](const RecordedRequest& request) {
      if (request.Target == "/file") return ScriptedReply{row.Answer, row.After};
      return ScriptedHttpServer::ServeEverything(request);
    });
    HttpClient client;
    // Whatever the framing, the receiver sees the body itself, each byte once.
    std::string seen;
    client.Get(server.Url("/file"), [&](std::string_view piece) {
      EXPECT_FALSE(piece.empty()) << row.Name;
      seen += piece;
    });
    EXPECT_EQ(seen, row.Body) << row.Name;
    // The answer was read to its end: the next one comes through whole.
    const std::string body = GetBody(client, server.Url("/next"));
    EXPECT_EQ(body, BodyFor("/next")) << row.Name;
    EXPECT_EQ(server.Connections(), row.After == ScriptedReply::Then::Close ? 2 : 1) << row.Name;
  }
}

TEST(HttpClient, RefusesEveryAnswerButAWholeSuccessWithoutFollowingRedirects) {
  using Then = ScriptedReply::Then;
  struct Row {
    std::string Name;
    ScriptedReply Reply;
    std::function<std::string(const std::string& server)> Error;
  };
  // Worded by the number alone: the server's reason phrase is never shown.
  const auto refused = [](unsigned status) {
    return [=](const std::string&) { return StatusRefusedText(status); };
  };
  const auto failed = [](const char* reason) {
    return [=](const std::string& server) { return AnswerFailedText(server, reason); };
  };
  const Row rows[] = {
      {"moved",
       {HttpAnswer(301, "Moved Permanently", "", "Location: /elsewhere\r\n")},
       refused(301)},
      {"found", {HttpAnswer(302, "Found", "", "Location: /elsewhere\r\n")}, refused(302)},
      {"not modified", {"HTTP/1.1 304 Not Modified\r\n\r\n"}, refused(304)},
      {"unauthorized",
       {HttpAnswer(401, "Unauthorized", "", "WWW-Authenticate: Basic realm=\"x\"\r\n")},
       refused(401)},
      {"not found", {HttpAnswer(404, "Not Found", "<html>not here</html>")}, refused(404)},
      {"proxy", {HttpAnswer(407, "Proxy Authentication Required", "")}, refused(407)},
      {"server error", {HttpAnswer(500, "Internal Server Error", "oops")}, refused(500)},
      {"no reason phrase", {"HTTP/1.1 503 \r\nContent-Length: 0\r\n\r\n"}, refused(503)},
      {"length cut short",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b", Then::Close},
       failed(ClosedEarlyReason)},
      {"chunk cut short",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n20\r\nshort", Then::Close},
       failed(ClosedEarlyReason)},
      {"silent from the start", {"", Then::Stall}, failed(TimedOutReason)},
      {"silent within the body",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part", Then::Stall},
       failed(TimedOutReason)},
  };
  for (const Row& row : rows) {
    ScriptedHttpServer server([&](const RecordedRequest&) { return row.Reply; });
    // Only a server that goes silent is waited for until the time-out: a short one for it alone.
    HttpClient client({.Connect = 5s, .Receive = row.Reply.After == Then::Stall ? 200ms : 5s});
    EXPECT_EQ(ErrorOf(client, server.Url("/file")), row.Error(ServerOf(server))) << row.Name;
    EXPECT_EQ(server.Requests().size(), 1u) << row.Name;
  }
}

TEST(HttpClient, StopsEveryBodyAtItsBound) {
  constexpr std::uint64_t Bound = 3 * 1024 * 1024 + 5;
  const std::string exact(Bound, 'x');
  // Framing of an endless body: chunks, or bytes until a close that never comes.
  const std::string chunk = "100000\r\n" + std::string(0x100000, 'y') + "\r\n";
  struct Row {
    std::string Name;
    ScriptedReply Reply;
    std::string Error;  // empty: the body is taken whole
    bool AnyBody;       // whether any of it may reach the receiver before the refusal
  };
  const Row rows[] = {
      {"length at the bound", {OkAnswer(exact)}, "", true},
      {"chunked at the bound",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n300005\r\n" + exact +
        "\r\n0\r\n\r\n"},
       "",
       true},
      {"declared beyond the bound",
       {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Bound + 1) + "\r\n\r\n" + exact +
            "z",
        ScriptedReply::Then::Keep},
       BodyAnnouncedTooLongText(Bound + 1, Bound),
       false},
      {"declared far beyond, nothing sent",
       {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", ScriptedReply::Then::Stall},
       BodyAnnouncedTooLongText(99'999'999'999, Bound),
       false},
      {"endless chunked",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", ScriptedReply::Then::Endless,
        chunk},
       BodyPassedLimitText(Bound),
       true},
      {"endless until close",
       {"HTTP/1.1 200 OK\r\n\r\n", ScriptedReply::Then::Endless, std::string(65536, 'z')},
       BodyPassedLimitText(Bound),
       true},
  };
  for (const Row& row : rows) {
    ScriptedHttpServer server([&](const RecordedRequest&) { return row.Reply; });
    HttpClient client({.Connect = 5s, .Receive = 5s});
    std::uint64_t received = 0;
    std::string error;
    try {
      client.Get(
          server.Url("/file"), [&](std::string_view piece) { received += piece.size(); }, Bound);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    if (row.Error.empty()) {
      EXPECT_EQ(error, "") << row.Name;
      EXPECT_EQ(received, Bound) << row.Name;
      continue;
    }
    EXPECT_NE(error.find(row.Error), std::string::npos) << row.Name << ": " << error;
    // Nothing beyond the bound is ever handed on, and an announced excess not even a byte.
    EXPECT_LE(received, row.AnyBody ? Bound : 0) << row.Name;
  }
}

TEST(HttpClient, SendsCookiesBackToTheServerThatSetThemOnly) {
  ScriptedHttpServer setter([](const RecordedRequest& request) {
    if (request.Target == "/login")
      return ScriptedReply{OkAnswer("in",
                                    "Set-Cookie: session=abc; Path=/; HttpOnly\r\n"
                                    "Set-Cookie: theme = dark\r\n")};
    if (request.Target == "/renew")
      return ScriptedReply{OkAnswer("renewed", "Set-Cookie: session=xyz\r\n")};
    return ScriptedHttpServer::ServeEverything(request);
  });
  ScriptedHttpServer other;
  HttpClient client;
  std::string body = GetBody(client, setter.Url("/before"));
  body = GetBody(client, setter.Url("/login"));
  body = GetBody(client, setter.Url("/after"));
  body = GetBody(client, setter.Url("/renew"));
  body = GetBody(client, setter.Url("/later"));
  body = GetBody(client, other.Url("/elsewhere"));

  const std::string host = "127.0.0.1:" + std::to_string(setter.Port());
  const auto requests = setter.Requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].Raw, RequestHead("/before", host));
  EXPECT_EQ(requests[1].Raw, RequestHead("/login", host));
  EXPECT_EQ(requests[2].Raw, RequestHead("/after", host, "session=abc; theme=dark"));
  EXPECT_EQ(requests[4].Raw, RequestHead("/later", host, "session=xyz; theme=dark"));
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(other.Requests()[0].Raw.find("Cookie"), std::string::npos);
}

TEST(HttpClient, TakesABodyLargerThanBeastsDefaultLimit) {
  std::string large(9 * 1024 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 % 251);
  const std::string answer = OkAnswer(large);
  ScriptedHttpServer server([&](const RecordedRequest&) { return ScriptedReply{answer}; });
  HttpClient client;
  std::string seen;
  std::size_t largestPiece = 0;
  int pieces = 0;
  client.Get(server.Url("/large"), [&](std::string_view piece) {
    seen += piece;
    largestPiece = std::max(largestPiece, piece.size());
    ++pieces;
  });
  EXPECT_TRUE(seen == large) << "saw " << seen.size() << " bytes";
  EXPECT_GT(pieces, 1) << "handed on as it arrived, not once at the end";
  EXPECT_LE(largestPiece, std::size_t{1} << 20) << "no more than a megabyte held at a time";
}

TEST(HttpClient, AnObserverThatRefusesTheBodyEndsTheGetAndItsConnection) {
  const std::string large(4 * 1024 * 1024, 'x');
  struct Row {
    std::string Name, Answer;
  };
  const Row rows[] = {
      {"length", OkAnswer(large)},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"
       "5\r\nworld\r\n0\r\n\r\n"},
  };
  for (const Row& row : rows) {
    ScriptedHttpServer server([&](const RecordedRequest& request) {
      if (request.Target == "/file") return ScriptedReply{row.Answer};
      return ScriptedHttpServer::ServeEverything(request);
    });
    HttpClient client;
    try {
      client.Get(server.Url("/file"), [](std::string_view) {
        throw std::length_error("more bytes than the file may have");
      });
      ADD_FAILURE() << row.Name << ": no error";
    } catch (const std::length_error& error) {
      EXPECT_STREQ(error.what(), "more bytes than the file may have") << row.Name;
    }
    // The rest of that answer is never taken for the next one: that comes on a connection
    // of its own. (Closed with unread bytes, the first one ends in a reset rather than an
    // orderly close, so the server cannot be asked whether the client closed it.)
    EXPECT_EQ(GetBody(client, server.Url("/next")), BodyFor("/next")) << row.Name;
    EXPECT_EQ(server.Connections(), 2) << row.Name;
  }
}

// Each kind of failure of the network and of a broken answer, made to happen on loopback, reads
// as its Russian reason, whatever the system's language: the client words it by its code.
TEST(HttpClient, WordsEachKindOfNetworkFailureInRussian) {
  using Then = ScriptedReply::Then;
  std::uint16_t closedPort;
  {
    ScriptedHttpServer gone;
    closedPort = gone.Port();
  }
  const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
  const std::string unknownHost = "files.kestorin.invalid";
  struct Row {
    std::string Name;
    ScriptedReply Reply;  // what a test server answers; unused where Url is given
    std::string Url;      // a place where no test server answers
    std::function<std::string(const std::string& server)> Error;
  };
  const auto failed = [](const char* reason) {
    return [=](const std::string& server) { return AnswerFailedText(server, reason); };
  };
  const Row rows[] = {
      {"refused port",
       {},
       "http://" + closed + "/file",
       [&](const std::string&) { return ConnectFailedText(closed, RefusedReason); }},
      {"unknown host",
       {},
       "http://" + unknownHost + "/file",
       [&](const std::string&) { return ServerNotFoundText(unknownHost, NameNotFoundReason); }},
      {"reset", {"", Then::Reset}, "", failed(ResetReason)},
      {"silent server", {"", Then::Stall}, "", failed(TimedOutReason)},
      {"too long a header",
       {"HTTP/1.1 200 OK\r\nX-Padding: " + std::string(64 * 1024, 'a') +
            "\r\nContent-Length: 2\r\n\r\nok",
        Then::Close},
       "",
       failed(AnswerTooLargeReason)},
      {"bad chunk",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbody\r\n0\r\n\r\n",
        Then::Close},
       "",
       failed(BadChunkReason)},
      {"not HTTP", {"SSH-2.0-OpenSSH_9.2\r\n", Then::Close}, "", failed(NotHttpReason)},
      {"malformed header",
       {"HTTP/1.1 200 OK\r\nContent-Length: ten\r\n\r\n", Then::Close},
       "",
       failed(BadAnswerReason)},
  };
  for (const Row& row : rows) {
    ScriptedHttpServer server([&](const RecordedRequest&) { return row.Reply; });
    HttpClient client({.Connect = 5s, .Receive = row.Reply.After == Then::Stall ? 200ms : 5s});
    const std::string text = ErrorOf(client, row.Url.empty() ? server.Url("/file") : row.Url);
    std::string expected = row.Error(ServerOf(server));
#ifdef _WIN32
    // Wine now and then hands an abortive close to the reader as an orderly one. A reset is
    // worded by the same code on both systems, and Linux holds it to its own words.
    const std::string orderly = failed(ClosedWithoutAnswerReason)(ServerOf(server));
    if (row.Reply.After == Then::Reset && text == orderly) expected = orderly;
#endif
    EXPECT_EQ(text, expected) << row.Name;
    EXPECT_EQ(testsupport::EnglishWordsOf(text, {"files", "kestorin", "invalid"}),
              std::vector<std::string>{})
        << row.Name << ": " << text;
  }
}

TEST(HttpClient, GivesUpOnAServerThatTakesNoConnectionInTime) {
  FullBacklogListener listener;
  HttpClient client({.Connect = 300ms, .Receive = 5s});
  EXPECT_EQ(ErrorOf(client, listener.Url("/file")),
            ConnectFailedText(ServerOf(listener), TimedOutReason));
}

TEST(HttpClient, ACancelEndsTheWaitForAConnectionOrForAnAnswer) {
  FullBacklogListener listener;
  ScriptedHttpServer silent([](const RecordedRequest&) {
    return ScriptedReply{"", ScriptedReply::Then::Stall};
  });
  struct Row {
    std::string Name, Url;
  };
  for (const Row& row : {Row{"connecting", listener.Url("/file")},
                         Row{"waiting for the answer", silent.Url("/file")}}) {
    // Far longer than the test waits: only the cancel can end the GET with its own text.
    std::atomic<int> asked{0};
    HttpClient client({.Connect = 60s, .Receive = 60s}, [&asked] { return ++asked > 3; });
    EXPECT_EQ(ErrorOf(client, row.Url), DownloadStoppedText) << row.Name;
    EXPECT_EQ(asked, 4) << row.Name;
  }
}

TEST(HttpClient, NeverLooksUpNamesUnderTheReservedInvalidDomain) {
  HttpClient client;
  for (const char* host : {"files.kestorin.invalid", "natives.kestorin.INVALID.", "invalid"})
    EXPECT_EQ(ErrorOf(client, std::string("http://") + host + "/file"),
              ServerNotFoundText(host, NameNotFoundReason));
}

TEST(HttpClient, SendsOnceMoreWhenAKeptConnectionWasDropped) {
  // The server drops the kept connection instead of answering its second request.
  ScriptedHttpServer server([](const RecordedRequest& request) {
    if (request.Connection == 0 && request.Number == 1)
      return ScriptedReply{"", ScriptedReply::Then::Close};
    return ScriptedHttpServer::ServeEverything(request);
  });
  HttpClient client;
  std::string body = GetBody(client, server.Url("/first"));
  body = GetBody(client, server.Url("/second"));
  EXPECT_EQ(body, BodyFor("/second"));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].Raw, requests[1].Raw);
  EXPECT_EQ(requests[2].Connection, 1);
}

TEST(HttpClient, SendsNoThirdTimeAndNeverRepeatsOnAFreshConnection) {
  // Only /first is answered; every other request has its connection dropped unanswered.
  ScriptedHttpServer dropsAll([](const RecordedRequest& request) {
    if (request.Target == "/first") return ScriptedHttpServer::ServeEverything(request);
    return ScriptedReply{"", ScriptedReply::Then::Close};
  });
  HttpClient client;
  std::string body = GetBody(client, dropsAll.Url("/first"));
  const std::string unanswered =
      AnswerFailedText("127.0.0.1:" + std::to_string(dropsAll.Port()), ClosedWithoutAnswerReason);
  EXPECT_EQ(ErrorOf(client, dropsAll.Url("/second")), unanswered);
  EXPECT_EQ(dropsAll.Requests().size(), 3u);

  HttpClient fresh;
  EXPECT_EQ(ErrorOf(fresh, dropsAll.Url("/third")), unanswered);
  EXPECT_EQ(dropsAll.Requests().size(), 4u);
}
