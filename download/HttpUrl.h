#pragma once

#include <algorithm>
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

// The same parts as views into the text they were taken from.
struct HttpUrlParts {
  std::string_view Host;
  std::uint16_t Port = 80;
  std::string_view Target;  // empty when no "/" follows the host
  bool HasPath = false;
};

// Why a text is no http:// URL.
enum class HttpUrlFault { None, NotHttp, Blank, BadPort, NoHost };

namespace httpurl {

inline constexpr std::string_view Scheme = "http://";

constexpr bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
}

// "1" to "65535", leading zeros allowed.
constexpr bool ReadPort(std::string_view digits, std::uint16_t& port) {
  if (digits.empty()) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) return false;
  }
  port = static_cast<std::uint16_t>(value);
  return value != 0;
}

}  // namespace httpurl

// Takes url apart into parts as it stands, without touching its characters, and says what is
// wrong with it, if anything: another scheme than "http://" (exactly so written), a blank or
// control character anywhere (it would end the request line early and let the rest pass for
// headers of its own), a port that is not 1 to 65535, an empty host; looked at in that order.
// A compile-time function, so that the build can refuse a server address of its own.
constexpr HttpUrlFault SplitHttpUrl(std::string_view url, HttpUrlParts& parts) {
  if (!url.starts_with(httpurl::Scheme)) return HttpUrlFault::NotHttp;
  if (std::any_of(url.begin(), url.end(), httpurl::IsBlankOrControl)) return HttpUrlFault::Blank;
  const std::string_view rest = url.substr(httpurl::Scheme.size());
  const std::size_t pathStart = std::min(rest.find('/'), rest.size());
  const std::string_view authority = rest.substr(0, pathStart);

  parts = HttpUrlParts{};
  parts.HasPath = pathStart < rest.size();
  parts.Target = rest.substr(pathStart);
  const std::size_t colon = authority.find(':');
  parts.Host = authority.substr(0, colon);
  if (colon != std::string_view::npos &&
      !httpurl::ReadPort(authority.substr(colon + 1), parts.Port))
    return HttpUrlFault::BadPort;
  if (parts.Host.empty()) return HttpUrlFault::NoHost;
  return HttpUrlFault::None;
}

// Takes url apart for a request, after turning every "\" into "/" (the game files are named with
// "\"). Throws platform::LauncherError, fit to be shown, for anything SplitHttpUrl refuses.
HttpUrl ParseHttpUrl(std::string url);

// Why a text cannot be the base of the game files' URLs, beyond what SplitHttpUrl refuses.
enum class BaseUrlFault {
  None,
  NotUrl,        // SplitHttpUrl refuses it
  HostNotPlain,  // anything but letters, digits, "-" and "." in the host: credentials ("@"),
                 // an IPv6 address, a "\" that the client would turn into "/"
  NoClosingSlash,
  PathNotPlain,  // a query, a fragment, or a character that would need percent-encoding
};

// Checks a base URL the download can use: "http://", a host name or IPv4 address, an optional
// port (1 to 65535), and a path that ends in "/", with no credentials, query, fragment, blanks
// or control characters. The client's own reading of the URL, taken as it stands.
constexpr BaseUrlFault CheckBaseUrl(std::string_view url) {
  constexpr auto isHostChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
  };
  // Printable ASCII other than the blank, and no query or fragment: the base is followed by a
  // file's stored name, and anything else would need encoding.
  constexpr auto isPathChar = [](char c) { return c > ' ' && c < '\x7f' && c != '?' && c != '#'; };
  HttpUrlParts parts;
  if (SplitHttpUrl(url, parts) != HttpUrlFault::None) return BaseUrlFault::NotUrl;
  if (!std::all_of(parts.Host.begin(), parts.Host.end(), isHostChar))
    return BaseUrlFault::HostNotPlain;
  if (!parts.Target.ends_with('/')) return BaseUrlFault::NoClosingSlash;
  if (!std::all_of(parts.Target.begin(), parts.Target.end(), isPathChar))
    return BaseUrlFault::PathNotPlain;
  return BaseUrlFault::None;
}

constexpr bool IsValidBaseUrl(std::string_view url) {
  return CheckBaseUrl(url) == BaseUrlFault::None;
}

// True for a host under the reserved top-level domain "invalid" (any case, with or without the
// final "."): such a name never resolves, and the client answers so without asking anybody.
constexpr bool IsReservedInvalidHost(std::string_view host) {
  constexpr std::string_view Reserved = "invalid";
  if (host.ends_with('.')) host.remove_suffix(1);
  if (host.size() < Reserved.size()) return false;
  const std::string_view last = host.substr(host.size() - Reserved.size());
  const bool sameLetters =
      std::equal(last.begin(), last.end(), Reserved.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
      });
  return sameLetters &&
         (host.size() == Reserved.size() || host[host.size() - Reserved.size() - 1] == '.');
}

// True for a base URL that only holds a place: its host is under the reserved "invalid" domain,
// as the build's own bases are where it was made for no file server.
constexpr bool IsPlaceholderBaseUrl(std::string_view url) {
  HttpUrlParts parts;
  return SplitHttpUrl(url, parts) == HttpUrlFault::None && IsReservedInvalidHost(parts.Host);
}
