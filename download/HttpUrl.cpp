#include "download/HttpUrl.h"

#include <algorithm>
#include <stdexcept>

#include "download/DownloadTexts.h"

HttpUrl ParseHttpUrl(std::string url) {
  std::replace(url.begin(), url.end(), '\\', '/');
  HttpUrlParts parts;
  switch (SplitHttpUrl(url, parts)) {
    case HttpUrlFault::None:
      return HttpUrl{.Host = std::string(parts.Host),
                     .Port = parts.Port,
                     .Target = parts.HasPath ? std::string(parts.Target) : "/",
                     .HasPath = parts.HasPath};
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
