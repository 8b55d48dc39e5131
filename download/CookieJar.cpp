/*
 * Remembers cookies by server and turns them back into a request header. Keep files each name and
 * value in a list of servers, and HeaderFor walks the same list. Vectors with a linear search keep
 * the order of arrival.
 */
#include "download/CookieJar.h"

#include <algorithm>

namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

void CookieJar::Keep(const std::string& server, std::string_view setCookie) {
  const std::string_view pair = setCookie.substr(0, setCookie.find(';'));
  // Only the first "=" divides the pair: "a=b=c" gives the name "a" and the value "b=c", and "a="
  // keeps an empty value.
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return;
  std::string name = Trimmed(pair.substr(0, equals));
  std::string value = Trimmed(pair.substr(equals + 1));
  if (name.empty()) return;

  auto owner = std::find_if(Servers_.begin(), Servers_.end(),
                            [&](const auto& entry) { return entry.first == server; });
  // insert returns the new entry's iterator, so owner is valid below in either case.
  if (owner == Servers_.end()) owner = Servers_.insert(Servers_.end(), {server, {}});
  auto cookie = std::find_if(owner->second.begin(), owner->second.end(),
                             [&](const auto& entry) { return entry.first == name; });
  if (cookie == owner->second.end())
    owner->second.emplace_back(std::move(name), std::move(value));
  else
    cookie->second = std::move(value);
}

std::string CookieJar::HeaderFor(const std::string& server) const {
  std::string header;
  for (const auto& [owner, cookies] : Servers_) {
    if (owner != server) continue;
    for (const auto& [name, value] : cookies) {
      if (!header.empty()) header += "; ";
      header += name + "=" + value;
    }
  }
  return header;
}
