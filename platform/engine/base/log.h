// The debug log: plain lines to stderr and to an in-memory sink that tests and run reports read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Writes one line. Game code uses the exact texts its design gives ("Show Bnr", "Complete lvl"). Control
// bytes in the text (a newline in a quoted path) are written as \xNN and a line is cut at 4096 bytes, so a
// line is always one line.
void log(std::string_view line);
void logWarning(std::string_view line);
void logError(std::string_view line);

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

// Process-wide sink. Everything logged since the last clear() is kept, in order.
class LogSink {
 public:
  static const std::vector<LogEntry>& entries();
  // Only the texts of the entries, in order (warnings and errors included).
  static std::vector<std::string> lines();
  // Number of entries whose text equals `text`.
  static int count(std::string_view text);
  static bool contains(std::string_view text);
  static void clear();
  // Echo to stderr (on by default; tests may switch it off to keep their output quiet).
  static void setEcho(bool echo);
  // Keep at most this many entries (oldest dropped first); 0 = unlimited. Default 100000.
  static void setCapacity(size_t capacity);
};

}  // namespace engine
