// A small, strict reader of absolute http(s) addresses.
#include "platform/engine/core/url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// which a plain char above 127 can be.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// RFC 3986's unreserved, reserved and '%' characters: anything else has no business in an address.
bool allowedChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
  return c < 128 && kOthers.find(static_cast<char>(c)) != std::string_view::npos;
}

// Returns an empty string for an acceptable host, otherwise a clause that starts with "it" or
// "its" like the other problem texts.
std::string hostProblem(std::string_view host) {
  if (host.empty()) return "it has no host";
  if (host.front() == '[') {
    // The size test refuses "[]", which has both brackets but nothing between them.
    if (host.back() != ']' || host.size() < 3) return "its IPv6 host is not closed by ']'";
    for (char c : host.substr(1, host.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return "its IPv6 host is malformed";
    }
    return {};
  }
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '.' && c != '_' && c != '%')
      return "its host holds '" + std::string(1, c) + "'";
  }
  return {};
}

// An empty problem means url is complete. With a problem set, url may be only partly filled, so
// read problem first.
struct Split {
  std::string problem;
  HttpUrl url;
};

Split split(std::string_view text) {
  Split out;
  for (char c : text) {
    if (!allowedChar(static_cast<unsigned char>(c))) {
      const auto u = static_cast<unsigned char>(c);
      out.problem = u < 0x20 || u == 0x7f ? "it holds a control character"
                    : u >= 0x80           ? "it holds a byte outside ASCII"
                                          : "it holds '" + std::string(1, c) + "'";
      return out;
    }
  }
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos) {
    out.problem = "it is not an absolute http or https address";
    return out;
  }
  out.url.scheme = lower(text.substr(0, colon));
  if (out.url.scheme != "http" && out.url.scheme != "https") {
    out.problem = "its scheme is not http or https";
    return out;
  }
  const std::string_view rest = text.substr(colon + 3);
  const size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  out.url.target = end == std::string_view::npos ? "/" : std::string(rest.substr(end));
  if (out.url.target.front() != '/') out.url.target.insert(0, "/");
  // User info is dropped before the port is looked for. Otherwise "u:p@host" would be cut at its
  // colon and "p@host" read as a port.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  out.url.port = out.url.scheme == "https" ? 443 : 80;
  const size_t close = authority.rfind(']');
  const size_t portColon = authority.rfind(':');
  // A colon inside brackets belongs to the IPv6 literal. In "[::1]" the last colon (2) comes
  // before the bracket (4), so the default port stays; in "[::1]:8080" it comes after (5) and
  // starts a port.
  if (portColon != std::string_view::npos && (close == std::string_view::npos || portColon > close)) {
    host = authority.substr(0, portColon);
    const std::string_view port = authority.substr(portColon + 1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character it can't use, so the ptr test is what refuses "80a".
    // ec catches values too large for int, and "host:" fails as an empty port.
    if (port.empty() || ec != std::errc() || ptr != port.data() + port.size() || value < 1 || value > 65535) {
      out.problem = "its port is not a number from 1 to 65535";
      return out;
    }
    out.url.port = value;
  }
  out.problem = hostProblem(host);
  out.url.host = lower(host);
  return out;
}

}  // namespace

std::optional<HttpUrl> parseHttpUrl(std::string_view text) {
  Split s = split(text);
  if (!s.problem.empty()) return std::nullopt;
  return std::move(s.url);
}

std::string httpUrlProblem(std::string_view text) {
  if (text.empty()) return "it is empty";
  return split(text).problem;
}

// Judges the text alone, without any name lookup. The dot in ".localhost" keeps "mylocalhost" out.
bool isLoopbackHost(std::string_view hostText) {
  const std::string host = lower(hostText);
  if (host == "localhost" || host.ends_with(".localhost")) return true;
  if (host == "[::1]") return true;
  // 127.a.b.c, each part 0..255 in plain decimal.
  int parts = 0;
  int first = -1;
  size_t i = 0;
  while (i <= host.size()) {
    const size_t dot = std::min(host.find('.', i), host.size());
    const std::string_view part = std::string_view(host).substr(i, dot - i);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || part.size() > 3 || ec != std::errc() || ptr != part.data() + part.size() || value > 255) {
      return false;
    }
    if (parts == 0) first = value;
    ++parts;
    i = dot + 1;
  }
  return parts == 4 && first == 127;
}

}  // namespace engine
