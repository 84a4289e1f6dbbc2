// Process-wide application services: opening an address in the browser, quitting, the
// application's identifier and the local clock.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/base/date_time.h"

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

  // The local clock: the device's, or the reading the `clock.override` setting holds. Every date of
  // the years 1 to 9999 is a valid reading (100 ns ticks, no nanosecond clock in between).
  static LocalTime localNow();
  // The same moment in UTC, by the system's time-zone rules.
  static UtcTime utcNow();
  static void setLocalNowOverride(std::optional<LocalTime> t);

  // Back to a fresh process's state (tests).
  static void reset();
};

// Percent-encodes a query value (RFC 3986 unreserved characters pass through).
std::string urlEncode(const std::string& value);

}  // namespace engine
