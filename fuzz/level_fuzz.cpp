// The mission-file reader and content check on any bytes: never a crash or a hang; a refused file says why in
// lines of one line each; an accepted one gives its summary.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/levels/level_file.h"
#include "platform/engine/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::LogSink::setEcho(false), true);
  (void)quiet;
  const game::levels::LevelParse parsed =
      game::levels::parseLevel(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (parsed) {
    qvfuzz::check(parsed.errors.empty(), "an accepted level has no errors");
    const std::string summary = game::levels::summaryLine(*parsed.level);
    qvfuzz::check(summary.find('\n') == std::string::npos, "the summary is one line", summary);
  } else {
    qvfuzz::check(!parsed.errors.empty(), "a refused level says why");
    for (const std::string& e : parsed.errors) qvfuzz::checkOneShortLine(e, 4096, "level error");
  }
  engine::LogSink::clear();
  return 0;
}
