// The cookies of one run: kept per server, sent back to that server only.

#include "download/CookieJar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CookieJar, KeepsNameAndValueForTheServerThatSetThem) {
  struct SetCookie {
    std::string Server, Value;
  };
  // Server and Header at the end are the question asked after all of Set is kept; an empty Header
  // means there is nothing to send.
  struct Row {
    const char* Name;
    std::vector<SetCookie> Set;
    std::string Server, Header;
  };
  // In InTheOrderFirstSet the third cookie replaces the value of "one" where it stands, so "one"
  // still comes before "two" and is sent once. Servers are told apart by host and port together.
  const Row rows[] = {
      {"NothingSet", {}, "a:80", ""},
      {"AttributesIgnored", {{"a:80", "session=abc; Path=/; HttpOnly"}}, "a:80", "session=abc"},
      {"BlanksAroundTrimmed", {{"a:80", " theme = dark "}}, "a:80", "theme=dark"},
      {"InTheOrderFirstSet",
       {{"a:80", "one=1"}, {"a:80", "two=2"}, {"a:80", "one=renewed"}},
       "a:80",
       "one=renewed; two=2"},
      {"EmptyValueKept", {{"a:80", "empty="}}, "a:80", "empty="},
      {"NoEqualsOrNoNameIgnored", {{"a:80", "flag"}, {"a:80", "=value"}}, "a:80", ""},
      {"OtherHostGetsNone", {{"a:80", "session=abc"}}, "b:80", ""},
      {"OtherPortGetsNone", {{"a:80", "session=abc"}}, "a:8080", ""},
      {"EachServerItsOwn",
       {{"a:80", "session=abc"}, {"b:80", "session=xyz"}},
       "b:80",
       "session=xyz"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // A new jar for each row, or cookies kept for a:80 would turn up in later rows.
    CookieJar jar;
    for (const SetCookie& set : row.Set) jar.Keep(set.Server, set.Value);
    EXPECT_EQ(jar.HeaderFor(row.Server), row.Header);
  }
}
