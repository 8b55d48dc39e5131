#pragma once

// A tiny HTTP server for tests: listens on 127.0.0.1 at a free port, records the raw bytes of
// every request with the connection it came on, and answers each with the bytes a script
// chooses, then keeps the connection, closes it, or goes silent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct RecordedRequest {
  int Connection = 0;  // 0 for the first connection accepted, 1 for the next, ...
  int Number = 0;      // 0 for the first request on its connection
  std::string Raw;     // request line and headers, exactly as received
  std::string Target;
};

struct ScriptedReply {
  enum class Then { Keep, Close, Stall };
  std::string Bytes;        // sent exactly as they are
  Then After = Then::Keep;  // Stall: send Bytes, then neither answer nor close until the end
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
  explicit ScriptedHttpServer(Script script = ServeEverything, std::uint16_t port = 0)
      : Script_(std::move(script)) {
    Listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    StopEvent_ = ::eventfd(0, EFD_CLOEXEC);
    if (Listener_ < 0 || StopEvent_ < 0) throw std::runtime_error("test server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const int yes = 1;
    ::setsockopt(Listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t length = sizeof address;
    if (::bind(Listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(Listener_, 16) != 0 ||
        ::getsockname(Listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("test server: cannot listen");
    Port_ = ntohs(address.sin_port);
    Acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~ScriptedHttpServer() {
    const std::uint64_t one = 1;
    (void)!::write(StopEvent_, &one, sizeof one);
    {
      std::lock_guard lock(Mutex_);
      for (int fd : Open_) ::shutdown(fd, SHUT_RDWR);
    }
    Acceptor_.join();
    for (auto& worker : Workers_) worker.join();
    ::close(Listener_);
    ::close(StopEvent_);
  }

  std::uint16_t Port() const { return Port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port_) + path;
  }

  std::vector<RecordedRequest> Requests() const {
    std::lock_guard lock(Mutex_);
    return Requests_;
  }
  int Connections() const {
    std::lock_guard lock(Mutex_);
    return Connections_;
  }
  // How many connections the client has closed (the server read the end of the stream).
  int ClosedByClient() const {
    std::lock_guard lock(Mutex_);
    return ClosedByClient_;
  }

 private:
  // Waits until fd is readable or the server stops; false when stopping.
  bool WaitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {StopEvent_, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
  }

  void AcceptLoop() {
    while (WaitReadable(Listener_)) {
      const int fd = ::accept4(Listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(Mutex_);
      Open_.push_back(fd);
      const int connection = Connections_++;
      Workers_.emplace_back([this, fd, connection] { Serve(fd, connection); });
    }
  }

  bool SendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  void Serve(int fd, int connection) {
    std::string pending;
    int number = 0;
    bool open = true;
    while (open) {
      std::size_t end;
      while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        char chunk[4096];
        if (!WaitReadable(fd)) {
          open = false;
          break;
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
          if (n == 0) {
            std::lock_guard lock(Mutex_);
            ++ClosedByClient_;
          }
          open = false;
          break;
        }
        pending.append(chunk, static_cast<std::size_t>(n));
      }
      if (!open) break;

      RecordedRequest request;
      request.Connection = connection;
      request.Number = number++;
      request.Raw = pending.substr(0, end + 4);
      pending.erase(0, end + 4);
      const std::size_t targetStart = request.Raw.find(' ') + 1;
      request.Target =
          request.Raw.substr(targetStart, request.Raw.find(' ', targetStart) - targetStart);
      {
        std::lock_guard lock(Mutex_);
        Requests_.push_back(request);
      }
      const ScriptedReply reply = Script_(request);
      if (!SendAll(fd, reply.Bytes)) break;
      if (reply.After == ScriptedReply::Then::Close) break;
      if (reply.After == ScriptedReply::Then::Stall) {
        // Holds the connection open and silent until the server stops.
        pollfd stop = {StopEvent_, POLLIN, 0};
        while (::poll(&stop, 1, -1) < 0) {
        }
        break;
      }
    }
    std::lock_guard lock(Mutex_);
    std::erase(Open_, fd);
    ::close(fd);
  }

  Script Script_;
  int Listener_ = -1;
  int StopEvent_ = -1;
  std::uint16_t Port_ = 0;
  std::thread Acceptor_;
  mutable std::mutex Mutex_;
  std::vector<std::thread> Workers_;
  std::vector<int> Open_;
  std::vector<RecordedRequest> Requests_;
  int Connections_ = 0;
  int ClosedByClient_ = 0;
};
