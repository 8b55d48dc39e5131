/*
 * Turns a URL into owned strings ready for a request, or into an exception worded for the fault
 * that SplitHttpUrl found.
 */
#include "download/HttpUrl.h"

#include <algorithm>
#include <stdexcept>

#include "download/DownloadTexts.h"
#include "platform/LauncherError.h"

HttpUrl ParseHttpUrl(std::string url) {
  std::replace(url.begin(), url.end(), '\\', '/');
  HttpUrlParts parts;
  switch (SplitHttpUrl(url, parts)) {
    case HttpUrlFault::None:
      // The parts are views into url, which ends with this call, so they are copied.
      return HttpUrl{.Host = std::string(parts.Host),
                     .Port = parts.Port,
                     .Target = parts.HasPath ? std::string(parts.Target) : "/",
                     .HasPath = parts.HasPath};
    case HttpUrlFault::NotHttp:
      throw platform::LauncherError(NotHttpUrlText(url));
    case HttpUrlFault::Blank:
      throw platform::LauncherError(BlankInUrlText(url));
    case HttpUrlFault::BadPort:
      throw platform::LauncherError(BadPortText(url));
    case HttpUrlFault::NoHost:
      throw platform::LauncherError(NoHostText(url));
  }
  throw std::logic_error("unknown URL fault");
}
