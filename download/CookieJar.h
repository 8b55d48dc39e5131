#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The cookies the servers of one run have set, each kept for the server (host and port) that
// set it and sent back to that server only. Of a Set-Cookie only name=value counts: its
// attributes are ignored, as a cookie never goes anywhere but where it came from.
class CookieJar {
 public:
  // Keeps the cookie of one Set-Cookie value from server; a cookie of the same name replaces
  // the one kept before, in its place. A value without "=" or without a name sets nothing.
  void Keep(const std::string& server, std::string_view setCookie);

  // The Cookie header for server: its cookies as "name=value", joined by "; ", in the order
  // they were first set. Empty when it set none.
  std::string HeaderFor(const std::string& server) const;

 private:
  using Cookies = std::vector<std::pair<std::string, std::string>>;
  std::vector<std::pair<std::string, Cookies>> Servers_;
};
