// Process-wide application services: opening an address in the browser, quitting, the
// application's identifier and the local clock.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  // Opens `url` through the installed opener (the desktop front end launches the browser without
  // a shell; headless runs only record it). Only http and https addresses are opened.
  static bool openUrl(const std::string& url);
  static void setUrlOpener(std::function<void(const std::string&)> opener);
  // Every address opened since the last reset, in order (tests and run reports read this).
  static const std::vector<std::string>& openedUrls();

  static void quit();
  static bool quitRequested();

  // The application's package identifier (a setting).
  static const std::string& identifier();
  static void setIdentifier(std::string id);

  // Seconds since the Unix epoch, UTC, as the device clock says, unless overridden for tests.
  static std::chrono::system_clock::time_point now();
  static void setNowOverride(std::optional<std::chrono::system_clock::time_point> t);

  // Back to a fresh process's state (tests).
  static void reset();
};

// Percent-encodes a query value (RFC 3986 unreserved characters pass through).
std::string urlEncode(const std::string& value);

}  // namespace engine
