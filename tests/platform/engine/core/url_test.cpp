// Addresses from settings and from the network: what is read as an http(s) address, what the opener
// refuses, and which hosts count as loopback.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/url.h"

namespace {

// The last three fields have defaults so that a refused address can be written with two values;
// they are compared only for accepted ones.
struct UrlCase {
  const char* text;
  bool accepted;
  const char* host = "";
  int port = 0;
  const char* target = "";
};

TEST(HttpUrl, ReadsOrRefusesEachAddress) {
  // A missing port becomes 443 for https and 80 for http, and a given one must lie in 1 to 65535.
  // The host comes back in lower case, without the user part but with the brackets of an IPv6
  // address. The target starts with a slash even when the text goes straight to the query, and it
  // keeps the fragment.
  const UrlCase cases[] = {
      {"https://example.com", true, "example.com", 443, "/"},
      {"http://127.0.0.1:8765/CrosPromo/Fps/Quorvane", true, "127.0.0.1", 8765, "/CrosPromo/Fps/Quorvane"},
      {"HTTPS://Shop.Example/a?id=x&b=%20c#top", true, "shop.example", 443, "/a?id=x&b=%20c#top"},
      {"http://[::1]:9/x", true, "[::1]", 9, "/x"},
      {"http://user@host.example?q=1", true, "host.example", 80, "/?q=1"},
      {"http://h.example/a;b$c(d)*e!f'g,h", true, "h.example", 80, "/a;b$c(d)*e!f'g,h"},
      {"", false},
      {"example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/x", false},
      {"xhttp://example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://host:0/", false},
      {"https://host:65536/", false},
      {"https://host:80x/", false},
      {"https://exa mple.com", false},
      {"https://example.com/`id`", false},
      {"https://example.com/\"a\"", false},
      {"https://example.com/a|b", false},
      {"https://example.com/a\nb", false},
      {"https://example.com/a\\b", false},
      {"https://example.com/<script>", false},
      {"https://example.com/{x}", false},
      {"https://ex\xc3\xa4mple.com", false},
      {"https://[::1/x", false},
  };
  for (const UrlCase& c : cases) {
    const std::optional<engine::HttpUrl> u = engine::parseHttpUrl(c.text);
    EXPECT_EQ(u.has_value(), c.accepted) << c.text;
    // Both functions must agree: the problem text is empty exactly for the addresses that parse.
    EXPECT_EQ(engine::httpUrlProblem(c.text).empty(), c.accepted) << c.text;
    // EXPECT does not end the test, so a wrongly refused address gets this far, and reading the
    // empty optional would be undefined.
    if (!u || !c.accepted) continue;
    EXPECT_EQ(u->host, c.host) << c.text;
    EXPECT_EQ(u->port, c.port) << c.text;
    EXPECT_EQ(u->target, c.target) << c.text;
  }
}

TEST(HttpUrl, LoopbackHosts) {
  // Letter case is ignored, names ending in .localhost count, and so does the whole 127 block, not
  // just 127.0.0.1.
  for (const char* h : {"localhost", "LOCALHOST", "api.localhost", "127.0.0.1", "127.1.2.3", "[::1]"})
    EXPECT_TRUE(engine::isLoopbackHost(h)) << h;
  for (const char* h : {"example.com", "localhost.example.com", "128.0.0.1", "127.0.0", "127.0.0.1.5", "127.0.0.256",
                        "0x7f.0.0.1", "2130706433", "[::2]", "10.0.0.1", ""})
    EXPECT_FALSE(engine::isLoopbackHost(h)) << h;
}

TEST(OpenUrl, OnlyPlainHttpAddressesReachTheOpener) {
  // The opener, the opened addresses and the log are shared by the whole process, so entries left
  // by an earlier test would upset the counts below.
  engine::Application::reset();
  engine::LogSink::clear();
  std::vector<std::string> handed;
  // The opener holds a reference to the local `handed`, so it must not be called once this test
  // has returned.
  engine::Application::setUrlOpener([&](const std::string& url) { handed.push_back(url); });
  EXPECT_TRUE(engine::Application::openUrl("https://shop.example/details?id=com.quorvane.fps"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.example/$(touch /tmp/pwned)",
                          "https://x.example/a;`rm -rf ~`", "--help", "https://x.example/\x1b[2J"}) {
    EXPECT_FALSE(engine::Application::openUrl(bad)) << bad;
  }
  EXPECT_EQ(handed, std::vector<std::string>{"https://shop.example/details?id=com.quorvane.fps"});
  // The application's own record lists what was handed over, so refused addresses are missing from
  // it too.
  EXPECT_EQ(engine::Application::openedUrls(), handed);
  int refusals = 0;
  for (const engine::LogEntry& e : engine::LogSink::entries()) {
    if (e.level == engine::LogLevel::Error && e.text.starts_with("openUrl: refusing '")) ++refusals;
    // The last bad address holds an escape byte. The message that quotes it must write that byte
    // in another form, or printing the log could drive a terminal.
    EXPECT_EQ(e.text.find('\x1b'), std::string::npos) << "raw control bytes reached the log";
  }
  // One error for each of the six bad addresses: none is dropped silently and none is reported
  // twice.
  EXPECT_EQ(refusals, 6);
  engine::Application::reset();
}

}  // namespace
