#include "download/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "download/CookieJar.h"
#include "download/DownloadTexts.h"
#include "download/NetworkError.h"
#include "platform/LauncherError.h"
#include "thread/BoundedCall.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr std::uint16_t DefaultPort = 80;
constexpr unsigned HttpVersion11 = 11;
constexpr unsigned StatusContinue = 100;
constexpr unsigned FirstSuccessStatus = 200;
constexpr unsigned FirstRedirectStatus = 300;
constexpr std::size_t ReceiveBufferSize = 64 * 1024;
// The most of a body held at a time: large enough that each piece is one large write.
constexpr std::size_t BodyPieceSize = 1024 * 1024;
// How often a wait looks whether it should stop.
constexpr auto CancelCheckInterval = std::chrono::milliseconds(50);

// The launcher's requests are fixed byte for byte, since the file servers see nothing else of
// it and may tell it by them: after Host, these three headers in this order and with these texts,
// then Cookie where the server set one, and no other header. "identity" also keeps each body as
// the file is, so it can go to disk as it arrives.
constexpr std::string_view AcceptValue = "text/html, */*";
constexpr std::string_view AcceptEncodingValue = "identity";
constexpr std::string_view UserAgentValue = "Mozilla/3.0 (compatible; Indy Library)";

// The body goes into the client's own piece, never into memory that grows with it.
using ResponseParser = http::response_parser<http::buffer_body>;

std::string ServerName(const HttpUrl& url) { return url.Host + ":" + std::to_string(url.Port); }

std::string Reason(const beast::error_code& ec) { return NetworkErrorText(ec); }

// The system resolver's answer for a server.
struct NameLookup {
  beast::error_code Error;
  tcp::resolver::results_type Endpoints;
};

// True for the ways a kept-alive connection shows that the server dropped it while idle.
bool IsDroppedConnection(const beast::error_code& ec) {
  return ec == http::error::end_of_stream || ec == net::error::eof ||
         ec == net::error::connection_reset || ec == net::error::broken_pipe ||
         ec == net::error::connection_aborted;
}

}  // namespace

struct HttpClient::Impl {
  Impl(HttpTimeouts timeouts, std::function<bool()> cancelled)
      : Timeouts(timeouts), Cancelled(std::move(cancelled)) {
    // Beast reads no more than the buffer's free room at a time: left at the size of a
    // header, the body would come in crumbs of a few hundred bytes.
    Buffer.reserve(ReceiveBufferSize);
  }

  HttpTimeouts Timeouts;
  std::function<bool()> Cancelled;
  net::io_context Ioc;
  beast::tcp_stream Stream{Ioc};
  beast::flat_buffer Buffer;
  std::unique_ptr<char[]> Piece = std::make_unique<char[]>(BodyPieceSize);
  std::string Server;   // host:port of the open connection; empty when none is open
  bool Served = false;  // the open connection has carried a whole answer already
  CookieJar Cookies;

  // Runs one asynchronous operation to its end on this thread. The operations are
  // asynchronous only because Beast's time-outs need them; nothing else runs meanwhile.
  template <class Start>
  beast::error_code Run(Start&& start) {
    beast::error_code result;
    bool done = false;
    start([&](beast::error_code ec, auto&&...) {
      result = ec;
      done = true;
    });
    Ioc.restart();
    while (!done) {
      const std::size_t ran = Cancelled ? Ioc.run_one_for(CancelCheckInterval) : Ioc.run_one();
      if (done) break;
      if (Cancelled && Cancelled()) {
        // The operation still refers to this frame: let it finish, aborted, before leaving.
        Close();
        while (!done && Ioc.run_one()) {
        }
        throw platform::LauncherError(DownloadStoppedText);
      }
      if (ran == 0 && Ioc.stopped()) break;  // nothing left to wait for
    }
    return result;
  }

  void Close() {
    if (Stream.socket().is_open()) {
      beast::error_code ignored;
      Stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    }
    Stream.close();
    Server.clear();
    Served = false;
    Buffer.clear();
  }

  void Connect(const HttpUrl& url) {
    Close();
    // Such a name never resolves: answering so at once, as resolvers are meant to, keeps the
    // query from going out to any name server.
    if (IsReservedInvalidHost(url.Host))
      throw platform::LauncherError(
          ServerNotFoundText(url.Host, Reason(net::error::host_not_found)));
    // Finding the server and opening the connection share one deadline.
    const auto deadline = std::chrono::steady_clock::now() + Timeouts.Connect;
    const NameLookup lookup = LookUp(url, Timeouts.Connect);
    if (lookup.Error)
      throw platform::LauncherError(ServerNotFoundText(url.Host, Reason(lookup.Error)));
    beast::error_code ec = net::error::host_not_found;
    for (const auto& found : lookup.Endpoints) {
      // The socket is opened here rather than by the connect: one the system cannot give (no
      // file descriptor left) is then reported as such, where Asio's connect to a list of
      // addresses would report it as cancelled.
      Stream.socket().open(found.endpoint().protocol(), ec);
      if (ec) break;
      Stream.expires_at(deadline);
      ec = Run([&](auto handler) { Stream.async_connect(found.endpoint(), std::move(handler)); });
      if (!ec || ec == beast::error::timeout) break;
      Close();
    }
    if (ec) throw platform::LauncherError(ConnectFailedText(ServerName(url), Reason(ec)));
    Server = ServerName(url);
  }

  // The server's addresses from the system's resolver, which takes no time limit of its own
  // and waits on a silent name server for as long as the system is set up to: here it is
  // waited for at most limit, and only while the GET is not cancelled (thread/BoundedCall.h).
  NameLookup LookUp(const HttpUrl& url, std::chrono::milliseconds limit) {
    std::optional<NameLookup> lookup = CallWithin<NameLookup>(
        [host = url.Host, port = std::to_string(url.Port)] {
          NameLookup found;
          try {
            net::io_context ioc;
            tcp::resolver resolver(ioc);
            // IPv4 only: the file servers were only ever reachable that way.
            found.Endpoints = resolver.resolve(tcp::v4(), host, port, found.Error);
          } catch (const boost::system::system_error& error) {
            // No I/O context to be had (no file descriptor left): an error of the lookup, not
            // one that escapes its thread and ends the program.
            found.Error = error.code();
          }
          return found;
        },
        limit, CancelCheckInterval, Cancelled);
    if (lookup) return std::move(*lookup);
    if (Cancelled && Cancelled()) throw platform::LauncherError(DownloadStoppedText);
    // Only the name server can have kept the answer this long.
    return {net::error::host_not_found_try_again, {}};
  }

  void KeepCookies(const std::string& server, const http::response_header<>& header) {
    const auto [first, last] = header.equal_range(http::field::set_cookie);
    for (auto field = first; field != last; ++field) Cookies.Keep(server, field->value());
  }

  // Sends the request and reads the header of the final answer into parser. Returns an
  // error only for a failure before any byte of the answer arrived, which the caller may
  // retry on a fresh connection; any later failure throws.
  beast::error_code SendAndReadHeader(const HttpUrl& url,
                                      const http::request<http::empty_body>& request,
                                      std::optional<ResponseParser>& parser) {
    Stream.expires_after(Timeouts.Receive);
    beast::error_code ec =
        Run([&](auto handler) { http::async_write(Stream, request, std::move(handler)); });
    if (ec) return ec;

    bool anyByte = false;
    for (;;) {
      parser.emplace();
      parser->body_limit(boost::none);  // game archives are far larger than Beast's default
      while (!parser->is_header_done()) {
        const std::size_t before = Buffer.size();
        Stream.expires_after(Timeouts.Receive);
        ec = Run([&](auto handler) {
          http::async_read_some(Stream, Buffer, *parser, std::move(handler));
        });
        if (ec) {
          if (!anyByte && !parser->got_some() && Buffer.size() == 0) return ec;
          Close();
          throw platform::LauncherError(AnswerFailedText(ServerName(url), Reason(ec)));
        }
        anyByte = anyByte || Buffer.size() != before || parser->got_some();
      }
      if (parser->get().result_int() != StatusContinue) return {};
      anyByte = true;
    }
  }

  [[noreturn]] void FailReceiving(const std::string& server, const beast::error_code& ec) {
    Close();
    throw platform::LauncherError(AnswerFailedText(server, Reason(ec)));
  }

  // A body of known length goes straight from the socket into the piece, rather than through
  // the parser's small buffer: for archives of tens of megabytes that halves the time spent
  // receiving. Each piece is handed on once full, so the receiver writes in large pieces.
  void ReadCountedBody(const std::string& server, std::uint64_t length,
                       const BodyReceiver& receive) {
    std::uint64_t left = length;
    // What arrived with the header first.
    while (left > 0 && Buffer.size() > 0) {
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>({Buffer.size(), left, BodyPieceSize}));
      net::buffer_copy(net::buffer(Piece.get(), take), Buffer.data());
      Buffer.consume(take);
      left -= take;
      receive(std::string_view(Piece.get(), take));
    }
    std::size_t filled = 0;
    while (left > 0) {
      const std::size_t room =
          static_cast<std::size_t>(std::min<std::uint64_t>(BodyPieceSize - filled, left));
      std::size_t received = 0;
      Stream.expires_after(Timeouts.Receive);
      const beast::error_code ec = Run([&](auto handler) {
        Stream.async_read_some(
            net::buffer(Piece.get() + filled, room),
            [&received, handler = std::move(handler)](beast::error_code e, std::size_t n) mutable {
              received = n;
              handler(e);
            });
      });
      if (ec)
        FailReceiving(server,
                      ec == net::error::eof ? beast::error_code(http::error::partial_message) : ec);
      filled += received;
      left -= received;
      if (filled == BodyPieceSize || left == 0) {
        receive(std::string_view(Piece.get(), filled));
        filled = 0;
      }
    }
  }

  // A chunked body, or one that the server's close ends: the parser takes the framing off and
  // fills the piece; nothing says ahead how long it is, so it is counted as it comes.
  void ReadOpenBody(const std::string& server, ResponseParser& parser, const BodyReceiver& receive,
                    std::uint64_t maxBodySize) {
    std::uint64_t total = 0;
    while (!parser.is_done()) {
      auto& piece = parser.get().body();
      piece.data = Piece.get();
      piece.size = BodyPieceSize;
      while (!parser.is_done() && piece.size > 0) {
        Stream.expires_after(Timeouts.Receive);
        const beast::error_code ec = Run([&](auto handler) {
          http::async_read_some(Stream, Buffer, parser, std::move(handler));
        });
        if (ec == http::error::need_buffer) break;  // the piece is full
        if (ec) FailReceiving(server, ec);
        if (total + (BodyPieceSize - piece.size) > maxBodySize) FailTooLong(maxBodySize);
      }
      const std::size_t filled = BodyPieceSize - piece.size;
      total += filled;
      if (total > maxBodySize) FailTooLong(maxBodySize);
      if (filled > 0) receive(std::string_view(Piece.get(), filled));
    }
  }

  [[noreturn]] static void FailTooLong(std::uint64_t maxBodySize) {
    throw platform::LauncherError(BodyPassedLimitText(maxBodySize));
  }

  void Get(const std::string& text, const BodyReceiver& receive, std::uint64_t maxBodySize) {
    const HttpUrl url = ParseHttpUrl(text);
    const std::string server = ServerName(url);

    http::request<http::empty_body> request{http::verb::get, url.Target, HttpVersion11};
    request.set(http::field::host,
                url.Port == DefaultPort ? url.Host : url.Host + ":" + std::to_string(url.Port));
    request.set(http::field::accept, AcceptValue);
    request.set(http::field::accept_encoding, AcceptEncodingValue);
    request.set(http::field::user_agent, UserAgentValue);
    if (const std::string cookies = Cookies.HeaderFor(server); !cookies.empty())
      request.set(http::field::cookie, cookies);

    if (Server != server) Connect(url);
    std::optional<ResponseParser> parser;
    beast::error_code ec = SendAndReadHeader(url, request, parser);
    // A server may drop a kept-alive connection just as the next request goes out; every
    // HTTP/1.1 client then sends it once more on a fresh connection. A connection that
    // never served an answer gets no second try.
    if (ec && Served && IsDroppedConnection(ec)) {
      Connect(url);
      ec = SendAndReadHeader(url, request, parser);
    }
    if (ec) {
      Close();
      throw platform::LauncherError(AnswerFailedText(server, Reason(ec)));
    }

    const auto& header = parser->get();
    KeepCookies(server, header.base());
    const unsigned status = header.result_int();
    if (status < FirstSuccessStatus || status >= FirstRedirectStatus) {
      // The reason phrase is the server's own text, in no known language or encoding: the status
      // is worded by its number. The rest of the answer is not read, so the connection cannot
      // serve again.
      Close();
      throw platform::LauncherError(StatusRefusedText(status));
    }

    const bool keepAlive = parser->keep_alive();
    try {
      if (const auto length = parser->content_length()) {
        // Refused before a byte of it is read: nothing of an announced excess reaches the disk.
        if (*length > maxBodySize)
          throw platform::LauncherError(BodyAnnouncedTooLongText(*length, maxBodySize));
        if (!parser->is_done()) ReadCountedBody(server, *length, receive);
      } else {
        ReadOpenBody(server, *parser, receive, maxBodySize);
      }
    } catch (...) {
      // Whatever ended the body early, the receiver included, left the rest of the answer on
      // the connection.
      Close();
      throw;
    }
    if (keepAlive)
      Served = true;
    else
      Close();
  }
};

HttpClient::HttpClient(HttpTimeouts timeouts, std::function<bool()> cancelled)
    : Impl_(std::make_unique<Impl>(timeouts, std::move(cancelled))) {}

HttpClient::~HttpClient() { Impl_->Close(); }

void HttpClient::Get(const std::string& url, const BodyReceiver& receive,
                     std::uint64_t maxBodySize) {
  Impl_->Get(url, receive, maxBodySize);
}
