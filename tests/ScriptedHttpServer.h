#pragma once

// A tiny HTTP server for tests: listens on 127.0.0.1 at a free port, records the raw bytes of
// every request with the connection it came on, and answers each with the bytes a script
// chooses, then keeps the connection, closes it, or goes silent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RecordedRequest {
  int Connection = 0;  // 0 for the first connection accepted, 1 for the next, ...
  int Number = 0;      // 0 for the first request on its connection
  std::string Raw;     // request line and headers, exactly as received
  std::string Target;
};

struct ScriptedReply {
  enum class Then { Keep, Close, Reset, Stall, Endless };
  std::string Bytes;  // sent exactly as they are
  // Reset: send Bytes, then abort the connection (an RST, not a FIN). Stall: send Bytes, then
  // neither answer nor close until the end.
  Then After = Then::Keep;
  std::string Repeat = {};  // Endless: sent over and over after Bytes until the client leaves
};

inline std::string HttpAnswer(int status, const std::string& reason, const std::string& body,
                              const std::string& extraHeaders = "") {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extraHeaders +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string OkAnswer(const std::string& body, const std::string& extraHeaders = "") {
  return HttpAnswer(200, "OK", body, extraHeaders);
}

// The body the default script serves for a target: easy to check on disk.
inline std::string BodyFor(const std::string& target) { return "contents of " + target; }

class ScriptedHttpServer {
 public:
  using Script = std::function<ScriptedReply(const RecordedRequest&)>;

  // Answers every request with 200 and BodyFor(target).
  static ScriptedReply ServeEverything(const RecordedRequest& request) {
    return {OkAnswer(BodyFor(request.Target))};
  }

  // port 0 takes a free port; a fixed port throws when it cannot be had.
  explicit ScriptedHttpServer(Script script = ServeEverything, std::uint16_t port = 0);
  // Every connection still open, stalled ones included, is closed.
  ~ScriptedHttpServer();

  std::uint16_t Port() const;
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
  }

  std::vector<RecordedRequest> Requests() const;
  int Connections() const;
  // How many connections the client has closed (the server read the end of the stream).
  int ClosedByClient() const;

 private:
  // The server runs on Boost.Asio, kept out of this header so that the tests using it do not
  // each compile Asio.
  struct Impl;
  std::unique_ptr<Impl> Impl_;
};

// A server that takes no connection in time: a socket on 127.0.0.1 that listens but never
// accepts, with its queue of connections filled, so that the next attempt to connect waits
// unanswered until the one who makes it gives up.
class FullBacklogListener {
 public:
  FullBacklogListener();
  ~FullBacklogListener();
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;

  std::uint16_t Port() const;
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> Impl_;
};
