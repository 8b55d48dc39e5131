#include "tests/ScriptedHttpServer.h"

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

struct ScriptedHttpServer::Impl {
  Impl(Script script, std::uint16_t port) : Script_(std::move(script)), Acceptor_(Io_) {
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

  ~Impl() {
    Io_.stop();
    Runner_.join();
  }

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
      if (error == boost::asio::error::operation_aborted) return;
      if (error) {
        // Out of file descriptors for a while (a test that lowers the limit): the waiting
        // connection stays queued, and is taken once a descriptor is free again.
        AcceptRetry_.expires_after(std::chrono::milliseconds(10));
        AcceptRetry_.async_wait([this](boost::system::error_code waited) {
          if (!waited) Accept();
        });
        return;
      }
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
            case ScriptedReply::Then::Reset: {
              // A linger of zero makes the close an abort.
              boost::system::error_code ignored;
              connection->Socket.set_option(boost::asio::socket_base::linger(true, 0), ignored);
              connection->Socket.close(ignored);
              break;
            }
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
  boost::asio::steady_timer AcceptRetry_{Io_};
  std::uint16_t Port_ = 0;
  std::thread Runner_;
  std::vector<std::shared_ptr<Connection>> Stalled_;  // touched by Runner_ only
  mutable std::mutex Mutex_;
  std::vector<RecordedRequest> Requests_;
  int Connections_ = 0;
  int ClosedByClient_ = 0;
};

ScriptedHttpServer::ScriptedHttpServer(Script script, std::uint16_t port)
    : Impl_(std::make_unique<Impl>(std::move(script), port)) {}

ScriptedHttpServer::~ScriptedHttpServer() = default;

std::uint16_t ScriptedHttpServer::Port() const { return Impl_->Port_; }

std::vector<RecordedRequest> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(Impl_->Mutex_);
  return Impl_->Requests_;
}

int ScriptedHttpServer::Connections() const {
  std::lock_guard lock(Impl_->Mutex_);
  return Impl_->Connections_;
}

int ScriptedHttpServer::ClosedByClient() const {
  std::lock_guard lock(Impl_->Mutex_);
  return Impl_->ClosedByClient_;
}

struct FullBacklogListener::Impl {
  using tcp = boost::asio::ip::tcp;

  Impl() : Acceptor_(Io_) {
    const tcp::endpoint endpoint(boost::asio::ip::address_v4::loopback(), 0);
    Acceptor_.open(endpoint.protocol());
    Acceptor_.bind(endpoint);
    // The shortest queue the system keeps: it is full after a connection or so.
    Acceptor_.listen(0);
    const tcp::endpoint at = Acceptor_.local_endpoint();
    // Fillers connect one after the other until one is not taken in. The system drops the
    // attempts it has no room for without an answer, so that one is left waiting as well.
    // Where the system tells that the queue is full, the filler after that is not waited for:
    // its first SYN, sent as it starts, has been dropped.
    constexpr int MostFillers = 64;
    constexpr auto Patience = std::chrono::milliseconds(500);
    for (int i = 0; i < MostFillers; ++i) {
      const bool full = QueueFull();
      auto filler = std::make_unique<tcp::socket>(Io_);
      const auto connected = std::make_shared<bool>(false);
      filler->async_connect(
          at, [connected](const boost::system::error_code& error) { *connected = !error; });
      Io_.restart();
      if (full)
        Io_.poll();
      else
        Io_.run_for(Patience);
      Fillers_.push_back(std::move(filler));
      if (!*connected) return;
    }
    throw std::runtime_error("test listener: every connection was taken in");
  }

  // Whether the queue of connections not yet taken is full, so that the system drops the next
  // attempt (Linux tells, through the listening socket's TCP_INFO); false where unknown.
  bool QueueFull() {
#ifdef __linux__
    tcp_info info{};
    socklen_t size = sizeof info;
    return getsockopt(Acceptor_.native_handle(), IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
           info.tcpi_unacked > info.tcpi_sacked;
#else
    return false;
#endif
  }

  // The io_context goes last: it drops the waiting filler's handler without running it.
  boost::asio::io_context Io_;
  tcp::acceptor Acceptor_;
  std::vector<std::unique_ptr<tcp::socket>> Fillers_;
};

FullBacklogListener::FullBacklogListener() : Impl_(std::make_unique<Impl>()) {}
FullBacklogListener::~FullBacklogListener() = default;

std::uint16_t FullBacklogListener::Port() const { return Impl_->Acceptor_.local_endpoint().port(); }
