#pragma once

// A tiny HTTP server for tests: listens on 127.0.0.1 at a free port, records the raw bytes of
// every request with the connection it came on, and answers each with the bytes a script
// chooses, then keeps the connection, closes it, or goes silent.

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <cstdint>
#include <functional>
#include <memory>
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
  enum class Then { Keep, Close, Stall, Endless };
  std::string Bytes;        // sent exactly as they are
  Then After = Then::Keep;  // Stall: send Bytes, then neither answer nor close until the end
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
  explicit ScriptedHttpServer(Script script = ServeEverything, std::uint16_t port = 0)
      : Script_(std::move(script)), Acceptor_(Io_) {
    const tcp::endpoint endpoint(boost::asio::ip::address_v4::loopback(), port);
    boost::system::error_code error;
    Acceptor_.open(endpoint.protocol(), error);
    if (!error) Acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) Acceptor_.bind(endpoint, error);
    if (!error) Acceptor_.listen(16, error);
    if (error) throw std::runtime_error("test server: cannot listen");
    Port_ = Acceptor_.local_endpoint().port();
    Accept();
    Runner_ = std::thread([this] { Io_.run(); });
  }

  // Every connection still open, stalled ones included, is closed.
  ~ScriptedHttpServer() {
    Io_.stop();
    Runner_.join();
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
  using tcp = boost::asio::ip::tcp;

  // One accepted connection; it lives as long as a handler of the server holds it, so a
  // connection that nothing waits on any more is closed.
  struct Connection {
    explicit Connection(tcp::socket socket) : Socket(std::move(socket)) {}
    tcp::socket Socket;
    int Number = 0;
    int Requests = 0;
    std::string Pending;
    std::array<char, 4096> Chunk{};
  };

  // All the server's work runs on its one thread, Runner_, as handlers of Io_.
  void Accept() {
    Acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
      if (error) return;
      auto connection = std::make_shared<Connection>(std::move(socket));
      {
        std::lock_guard lock(Mutex_);
        connection->Number = Connections_++;
      }
      Serve(connection);
      Accept();
    });
  }

  // Answers the next request of connection, once its head has come whole.
  void Serve(const std::shared_ptr<Connection>& connection) {
    const std::size_t end = connection->Pending.find("\r\n\r\n");
    if (end == std::string::npos) {
      connection->Socket.async_read_some(
          boost::asio::buffer(connection->Chunk),
          [this, connection](boost::system::error_code error, std::size_t received) {
            if (error) {
              if (error == boost::asio::error::eof) {
                std::lock_guard lock(Mutex_);
                ++ClosedByClient_;
              }
              return;
            }
            connection->Pending.append(connection->Chunk.data(), received);
            Serve(connection);
          });
      return;
    }

    RecordedRequest request;
    request.Connection = connection->Number;
    request.Number = connection->Requests++;
    request.Raw = connection->Pending.substr(0, end + 4);
    connection->Pending.erase(0, end + 4);
    const std::size_t targetStart = request.Raw.find(' ') + 1;
    request.Target =
        request.Raw.substr(targetStart, request.Raw.find(' ', targetStart) - targetStart);
    {
      std::lock_guard lock(Mutex_);
      Requests_.push_back(request);
    }
    auto reply = std::make_shared<ScriptedReply>(Script_(request));
    boost::asio::async_write(
        connection->Socket, boost::asio::buffer(reply->Bytes),
        [this, connection, reply](boost::system::error_code error, std::size_t) {
          if (error) return;
          switch (reply->After) {
            case ScriptedReply::Then::Keep:
              Serve(connection);
              break;
            case ScriptedReply::Then::Close:
              break;
            case ScriptedReply::Then::Stall:
              // Held open and silent until the server stops.
              Stalled_.push_back(connection);
              break;
            case ScriptedReply::Then::Endless:
              SendEndlessly(connection, reply);
              break;
          }
        });
  }

  // Sends reply's Repeat again and again, for as long as the client takes it.
  void SendEndlessly(const std::shared_ptr<Connection>& connection,
                     const std::shared_ptr<ScriptedReply>& reply) {
    boost::asio::async_write(
        connection->Socket, boost::asio::buffer(reply->Repeat),
        [this, connection, reply](boost::system::error_code error, std::size_t) {
          if (!error) SendEndlessly(connection, reply);
        });
  }

  Script Script_;
  boost::asio::io_context Io_;
  tcp::acceptor Acceptor_;
  std::uint16_t Port_ = 0;
  std::thread Runner_;
  std::vector<std::shared_ptr<Connection>> Stalled_;  // touched by Runner_ only
  mutable std::mutex Mutex_;
  std::vector<RecordedRequest> Requests_;
  int Connections_ = 0;
  int ClosedByClient_ = 0;
};
