#include "download/HttpUrl.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "download/DownloadTexts.h"

namespace {

constexpr std::string_view HttpScheme = "http://";

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

}  // namespace

HttpUrlFault SplitHttpUrl(std::string_view url, HttpUrl& parts) {
  if (!url.starts_with(HttpScheme)) return HttpUrlFault::NotHttp;
  if (std::any_of(url.begin(), url.end(), IsBlankOrControl)) return HttpUrlFault::Blank;
  const std::string_view rest = url.substr(HttpScheme.size());
  const std::size_t pathStart = std::min(rest.find('/'), rest.size());
  const std::string_view authority = rest.substr(0, pathStart);

  parts = HttpUrl{};
  parts.HasPath = pathStart < rest.size();
  parts.Target = parts.HasPath ? std::string(rest.substr(pathStart)) : "/";
  const std::size_t colon = authority.find(':');
  parts.Host = std::string(authority.substr(0, colon));
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), parts.Port);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || parts.Port == 0)
      return HttpUrlFault::BadPort;
  }
  if (parts.Host.empty()) return HttpUrlFault::NoHost;
  return HttpUrlFault::None;
}

HttpUrl ParseHttpUrl(std::string url) {
  std::replace(url.begin(), url.end(), '\\', '/');
  HttpUrl result;
  switch (SplitHttpUrl(url, result)) {
    case HttpUrlFault::None:
      return result;
    case HttpUrlFault::NotHttp:
      throw std::runtime_error(NotHttpUrlText(url));
    case HttpUrlFault::Blank:
      throw std::runtime_error(BlankInUrlText(url));
    case HttpUrlFault::BadPort:
      throw std::runtime_error(BadPortText(url));
    case HttpUrlFault::NoHost:
      throw std::runtime_error(NoHostText(url));
  }
  throw std::logic_error("unknown URL fault");
}
