// Compiled, never run, when the build is configured: it refuses a file server's address that the
// launcher itself would refuse, by the launcher's own check, with the reason as the compiler's
// error. KV_CHECKED_URL comes from the header the configuration writes.

#include "download/HttpUrl.h"
#include "kv-checked-url.h"

namespace {

constexpr std::string_view Url = KV_CHECKED_URL;

constexpr HttpUrlFault UrlFault = [] {
  HttpUrlParts parts;
  return SplitHttpUrl(Url, parts);
}();
static_assert(UrlFault != HttpUrlFault::NotHttp,
              "it must begin with http:// (the launcher fetches over plain HTTP only)");
static_assert(UrlFault != HttpUrlFault::Blank, "it holds a blank or a control character");
static_assert(UrlFault != HttpUrlFault::BadPort, "its port must be a number from 1 to 65535");
static_assert(UrlFault != HttpUrlFault::NoHost, "it names no host");

constexpr BaseUrlFault Fault = CheckBaseUrl(Url);
static_assert(Fault != BaseUrlFault::HostNotPlain,
              "its host may hold only letters, digits, \"-\" and \".\" (no user name or password, "
              "no IPv6 address)");
static_assert(Fault != BaseUrlFault::NoClosingSlash, "it must end in \"/\"");
static_assert(Fault != BaseUrlFault::PathNotPlain,
              "its path may hold no query, no fragment and nothing that needs percent-encoding");
static_assert(Fault == BaseUrlFault::None, "it is not an address the launcher can use");

}  // namespace
