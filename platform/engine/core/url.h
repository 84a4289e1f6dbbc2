// Reading http(s) addresses that come from settings or from the network, before anything opens or
// fetches them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct HttpUrl {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // as written, lower case; an IPv6 literal keeps its brackets ("[::1]")
  int port = 0;        // the explicit port, or 80 / 443 by scheme
  std::string target;  // path, query and fragment as written; "/" when empty
};

// An absolute http or https address (scheme in any letter case) with a non-empty host and an
// optional port 1..65535. Refused: every other scheme, and any character that an address may not
// hold as it is (spaces, control characters, quotes, backslashes, angle brackets, braces, '|', '^',
// '`', bytes above 127): such text is not an address but something posing as one. Percent-escapes
// are kept as written.
std::optional<HttpUrl> parseHttpUrl(std::string_view text);

// Why `text` is not an address that parseHttpUrl accepts; empty when it is one.
std::string httpUrlProblem(std::string_view text);

// localhost (and names under .localhost), 127.0.0.0/8 written as four decimal parts, and [::1].
bool isLoopbackHost(std::string_view host);

}  // namespace engine
