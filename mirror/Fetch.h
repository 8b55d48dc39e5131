#pragma once

// One GET over HTTP or HTTPS through libcurl, for the mirror tool: the operator's upstreams are
// HTTPS, behind whatever proxy the usual variables name (http_proxy, https_proxy, no_proxy),
// as for curl itself. The launcher's own requests go through download/HttpClient.h instead.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// Why a fetch failed, in one line fit for the operator: the URL and the reason (libcurl's words
// for a connection, a name or TLS, or the HTTP status).
struct FetchFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Fetches url, following redirects to http:// and https:// only, and hands the body of a 200
// answer to receive in pieces as they arrive. Gives up once more than most bytes came, and on a
// connection that stays silent. Throws FetchFailed; whatever receive throws ends the fetch and
// passes through as it is.
void Fetch(const std::string& url, std::uint64_t most,
           const std::function<void(std::string_view piece)>& receive);
