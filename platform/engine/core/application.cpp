// Application services.
#include "platform/engine/core/application.h"

#include <cctype>
#include <cstdio>

#include "platform/engine/base/log.h"
#include "platform/engine/core/url.h"

namespace engine {
namespace {
// Keeps the process-wide services in one AppState, which a function-local static creates on first
// use, so the static methods of Application all work on the same instance. An address is checked,
// then recorded, and then handed to the opener if one is installed. Both clock reads look at the
// same override, so local and UTC time stay in step while it is set.
struct AppState {
  std::function<void(const std::string&)> opener;
  std::vector<std::string> opened;
  bool quit = false;
  std::string identifier = "com.quorvane.fps";
  std::optional<LocalTime> nowOverride;
};
AppState& app() {
  static AppState s;
  return s;
}

// The refused text goes into the log: control bytes are shown escaped, never written raw.
std::string printable(const std::string& text) {
  std::string out;
  // Only the first 200 bytes are copied. A line feed comes out as the four characters \x0a, while
  // bytes from 0x80 up pass through unchanged.
  for (unsigned char c : text.substr(0, 200)) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return text.size() > 200 ? out + "..." : out;
}
}  // namespace

bool Application::openUrl(const std::string& url) {
  // Addresses may come from the network (the cross-promotion's link): refuse anything that is not
  // plainly an http(s) address before it reaches the system's opener.
  if (const std::string problem = httpUrlProblem(url); !problem.empty()) {
    logError("openUrl: refusing '" + printable(url) + "': " + problem + "; only http and https addresses are opened");
    return false;
  }
  // Recorded before the opener runs, so the address is listed even when no opener is installed.
  app().opened.push_back(url);
  log("open url: " + url);
  if (app().opener) app().opener(url);
  return true;
}

void Application::setUrlOpener(std::function<void(const std::string&)> opener) { app().opener = std::move(opener); }
const std::vector<std::string>& Application::openedUrls() { return app().opened; }
void Application::quit() { app().quit = true; }
bool Application::quitRequested() { return app().quit; }
const std::string& Application::identifier() { return app().identifier; }
void Application::setIdentifier(std::string id) { app().identifier = std::move(id); }

UtcTime Application::utcNow() {
  // The override is a local reading and has to be converted; the system clock is rounded down to
  // whole Ticks.
  if (app().nowOverride) return toUtc(*app().nowOverride);
  return std::chrono::floor<Ticks>(std::chrono::system_clock::now());
}

LocalTime Application::localNow() {
  // Returned directly, so the reading comes back exactly as set, with no round trip through UTC.
  if (app().nowOverride) return *app().nowOverride;
  return toLocal(utcNow());
}

void Application::setLocalNowOverride(std::optional<LocalTime> t) { app().nowOverride = t; }

// Drops the opener, the override, the quit flag and the recorded addresses, and puts the default
// identifier back.
void Application::reset() { app() = AppState{}; }

std::string urlEncode(const std::string& value) {
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[4];
      // Works byte by byte: a space becomes %20, and a two-byte UTF-8 letter becomes two escapes
      // such as %C3%A9. Three characters and the terminator fill buf exactly.
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace engine
