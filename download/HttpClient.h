#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "download/HttpUrl.h"

// How long the client waits. Either running out ends the GET with an error.
struct HttpTimeouts {
  // To find the server by its name (the system's resolver) and open a connection to it.
  std::chrono::milliseconds Connect = std::chrono::seconds(30);
  std::chrono::milliseconds Receive = std::chrono::seconds(60);  // without a byte from the server
};

// The most any body may have where nothing tells its size ahead: far above every game file,
// far below what would fill a disk.
inline constexpr std::uint64_t MaxBodySize = std::uint64_t{1} << 30;

// A plain HTTP/1.1 client for one GET at a time, synchronous on the calling thread.
// It keeps its connection open for the next GET to the same server and closes it when the
// server changes; it sends back the cookies a server set earlier, to that server only.
// Neither redirects nor any status outside 2xx are accepted: they are errors.
class HttpClient {
 public:
  // cancelled, when given, is asked a few times a second while the client waits; once it
  // answers true the GET in progress ends with an error.
  explicit HttpClient(HttpTimeouts timeouts = {}, std::function<bool()> cancelled = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Takes the body of a success answer as it arrives: every byte once, in order, in pieces of
  // up to a megabyte. An exception it throws ends the GET and comes out of it as it is; the
  // connection, with the rest of that answer unread, is then closed.
  using BodyReceiver = std::function<void(std::string_view piece)>;

  // Fetches url and hands the body of the success answer to receive, byte for byte, holding
  // no more than one piece of it at a time. A body may have at most maxBodySize bytes: a
  // declared length above it is refused before any of the body is read, and a body without
  // one is refused as soon as it passes it. Throws platform::LauncherError with the reason, fit to
  // be shown (download/DownloadTexts.h): the status the server answered, a connection that
  // timed out, a body cut short or too long, the system's reason.
  void Get(const std::string& url, const BodyReceiver& receive,
           std::uint64_t maxBodySize = MaxBodySize);

 private:
  struct Impl;
  std::unique_ptr<Impl> Impl_;
};
