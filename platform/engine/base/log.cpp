// The debug log: plain lines to stderr and to an in-memory sink.
#include "platform/engine/base/log.h"

#include <cstdio>

#include "platform/engine/base/short_text.h"

namespace engine {
namespace {

struct SinkState {
  std::vector<LogEntry> entries;
  size_t capacity = 100000;
  bool echo = true;
};

SinkState& state() {
  static SinkState s;
  return s;
}

// Longest line kept; a longer one is cut (a 50 MB value in a message stays a readable line).
constexpr size_t kMaxLineBytes = 4096;

bool needsCleaning(std::string_view line) {
  if (line.size() > kMaxLineBytes) return true;
  for (const char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

void write(LogLevel level, std::string_view raw) {
  // A log line is one line whatever it quotes (a path or a stored key with a newline in it).
  const std::string cleaned = needsCleaning(raw) ? oneLine(raw, kMaxLineBytes) : std::string();
  const std::string_view line = cleaned.empty() ? raw : std::string_view(cleaned);
  SinkState& s = state();
  if (s.echo) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  }
  if (s.capacity != 0 && s.entries.size() >= s.capacity) {
    s.entries.erase(s.entries.begin(), s.entries.begin() + static_cast<long>(s.capacity / 10 + 1));
  }
  s.entries.push_back(LogEntry{level, std::string(line)});
}

}  // namespace

void log(std::string_view line) { write(LogLevel::Info, line); }
void logWarning(std::string_view line) { write(LogLevel::Warning, line); }
void logError(std::string_view line) { write(LogLevel::Error, line); }

const std::vector<LogEntry>& LogSink::entries() { return state().entries; }

std::vector<std::string> LogSink::lines() {
  std::vector<std::string> out;
  out.reserve(state().entries.size());
  for (const LogEntry& e : state().entries) out.push_back(e.text);
  return out;
}

int LogSink::count(std::string_view text) {
  int n = 0;
  for (const LogEntry& e : state().entries) n += e.text == text ? 1 : 0;
  return n;
}

bool LogSink::contains(std::string_view text) { return count(text) > 0; }
void LogSink::clear() { state().entries.clear(); }
void LogSink::setEcho(bool echo) { state().echo = echo; }
void LogSink::setCapacity(size_t capacity) { state().capacity = capacity; }

}  // namespace engine
