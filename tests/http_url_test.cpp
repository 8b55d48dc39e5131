// URLs as the client and the settings check read them: one reading, the check's rules on top.

#include "download/HttpUrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "download/Manifest.h"

TEST(ParseHttpUrl, TakesUrlsApart) {
  struct Row {
    std::string Url, Host;
    std::uint16_t Port;
    std::string Target;
  };
  const Row rows[] = {
      {"http://files.example.invalid/Minecraft.Download/libraries\\argo\\a.jar",
       "files.example.invalid", 80, "/Minecraft.Download/libraries/argo/a.jar"},
      {"http://127.0.0.1:8080/Snapshots/natives/lwjgl.dll", "127.0.0.1", 8080,
       "/Snapshots/natives/lwjgl.dll"},
      {"http://host", "host", 80, "/"},
      // Sent unencoded: the target is whatever follows the host.
      {"http://host/a%20b/c?d=e", "host", 80, "/a%20b/c?d=e"},
  };
  for (const Row& row : rows) {
    const HttpUrl url = ParseHttpUrl(row.Url);
    EXPECT_EQ(url.Host, row.Host) << row.Url;
    EXPECT_EQ(url.Port, row.Port) << row.Url;
    EXPECT_EQ(url.Target, row.Target) << row.Url;
  }
  for (const char* bad : {"https://host/", "ftp://host/", "http:///path", "http://host:/",
                          "http://host:99999/", "http://host:0/", "http://host:8x/",
                          "http://host/a b", "http://host/a\r\nX-Injected: 1", "http://host/\t"})
    EXPECT_THROW(ParseHttpUrl(bad), std::runtime_error) << bad;
}

TEST(ParseHttpUrl, EveryBaseTheSettingsAcceptIsReadByTheClientAsTheSettingsCheckReadIt) {
  // Bases of every kind, good and bad: whatever the check lets through, the client must take
  // apart without a word, into the host, port and path the check looked at.
  struct Row {
    std::string Base;
    bool Valid;
    std::string Host;
    std::uint16_t Port;
  };
  const Row rows[] = {
      {"http://files.kestorin.invalid/Minecraft.Download/", true, "files.kestorin.invalid", 80},
      {"http://127.0.0.1:8080/mirror/", true, "127.0.0.1", 8080},
      {"http://host:65535/a/b/", true, "host", 65535},
      {"http://host:080/a/", true, "host", 80},
      {"http://host/a\\b/", true, "host", 80},  // the client sends it as /a/b/
      {"http://host\\a/", false, "", 0},        // the client would read host "host"
      {"http://host:/a/", false, "", 0},
      {"http://:80/a/", false, "", 0},
      {"http://ho st/a/", false, "", 0},
      {"http://host/a\x7f/", false, "", 0},
      {"http://host/caf\xc3\xa9/", false, "", 0},  // would need encoding
      {"http://host/a#b/", false, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Base);
    ASSERT_EQ(IsValidBaseUrl(row.Base), row.Valid);
    if (!row.Valid) continue;
    const HttpUrl url = ParseHttpUrl(row.Base + "libraries\\a.jar");
    EXPECT_EQ(url.Host, row.Host);
    EXPECT_EQ(url.Port, row.Port);
    std::string path = row.Base.substr(row.Base.find('/', std::string("http://").size()));
    std::replace(path.begin(), path.end(), '\\', '/');
    EXPECT_EQ(url.Target, path + "libraries/a.jar");
  }
}

TEST(BaseUrl, AcceptsOnlyPlainHttpBaseUrlsEndingInASlash) {
  const char* valid[] = {
      "http://files.kestorin.invalid/Minecraft.Download/",
      "http://127.0.0.1:8080/mirror/",
      "http://host/",
      "http://my-mirror.example.org:65535/a/b/c/",
  };
  const char* invalid[] = {
      "",
      "files.kestorin.invalid/Minecraft.Download/",
      "https://host/path/",
      "HTTP://host/path/",
      "http://host/path",      // no closing "/"
      "http://host",           // no path at all
      "http:///path/",         // no host
      "http://user:pw@host/",  // credentials
      "http://host:0/",        // no such port
      "http://host:65536/",
      "http://host:80a/",
      "http://host/path/?q=/",   // query
      "http://host/pa th/",      // blank
      "http://host/p\r\nX: y/",  // would split the request
      "http://[::1]/p/",         // IPv6 is never used
  };
  for (const char* url : valid) EXPECT_TRUE(IsValidBaseUrl(url)) << url;
  for (const char* url : invalid) EXPECT_FALSE(IsValidBaseUrl(url)) << url;
}

TEST(BaseUrl, APlaceholderIsOneUnderTheReservedInvalidDomain) {
  for (const char* url :
       {"http://files.kestorin.invalid/Minecraft.Download/",
        "http://natives.kestorin.INVALID.:8080/Snapshots/natives/", "http://invalid/a/"})
    EXPECT_TRUE(IsPlaceholderBaseUrl(url)) << url;
  for (const char* url : {"http://127.0.0.1:8080/mirror/", "http://files.example/a/",
                          "http://notinvalid/a/", "http://invalid.example/a/", "no url"})
    EXPECT_FALSE(IsPlaceholderBaseUrl(url)) << url;
}
