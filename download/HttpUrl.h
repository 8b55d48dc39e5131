#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An absolute http:// URL taken apart: what the client needs for a request, and what the
// settings check looks at in a base URL.
struct HttpUrl {
  std::string Host;
  std::uint16_t Port = 80;
  std::string Target;    // from the "/" after the host to the end, sent as it is; "/" when none
  bool HasPath = false;  // a "/" follows the host
};

// Why a text is no http:// URL.
enum class HttpUrlFault { None, NotHttp, Blank, BadPort, NoHost };

// Takes url apart into parts as it stands, without touching its characters, and says what is
// wrong with it, if anything: another scheme than "http://" (exactly so written), a blank or
// control character anywhere (it would end the request line early and let the rest pass for
// headers of its own), a port that is not 1 to 65535, an empty host; looked at in that order.
HttpUrlFault SplitHttpUrl(std::string_view url, HttpUrl& parts);

// Takes url apart for a request, after turning every "\" into "/" (the game files are named with
// "\"). Throws std::runtime_error, fit to be shown, for anything SplitHttpUrl refuses.
HttpUrl ParseHttpUrl(std::string url);
