// The settings reader on any text: the part before the first NUL byte is the file, each line after it a
// `--set` override. It never crashes or hangs; a failure is one short line; a success holds only values that
// pass their key's rule.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/engine/base/log.h"
#include "platform/engine/settings/settings.h"

namespace {

bool plainAddress(const std::string& s) {
  if (!s.starts_with("http://") && !s.starts_with("https://")) return false;
  for (const char c : s)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7f) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::LogSink::setEcho(false), true);
  (void)quiet;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view file = input.substr(0, nul);
  std::vector<std::string> overrides;
  if (nul != std::string_view::npos) {
    std::string_view rest = input.substr(nul + 1);
    while (!rest.empty() && overrides.size() < 16) {
      const size_t eol = rest.find('\n');
      overrides.emplace_back(rest.substr(0, eol));
      rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    }
  }

  engine::Settings::LoadResult r = engine::Settings::parse(file, "fuzz.toml", overrides);
  if (!r.settings) {
    qvfuzz::checkOneShortLine(r.error, 1024, "settings error");
  } else {
    namespace k = engine::setting;
    const engine::Settings& s = *r.settings;
    for (const std::string_view key : {k::kStoreUrl, k::kPrivacyUrl, k::kCrossPromoHost})
      qvfuzz::check(plainAddress(s.getText(key)), "address rule", s.getText(key));
    qvfuzz::check(!s.getText(k::kAppId).empty(), "app.id not empty");
    const float fill = s.getFloat(k::kAdsFillRate);
    qvfuzz::check(fill >= 0.0f && fill <= 1.0f, "ads.fill_rate range");
    for (const std::string_view key : {k::kAdsLoadDelay, k::kAdsVideoSeconds, k::kAdsInterstitialSeconds}) {
      const float v = s.getFloat(key);
      qvfuzz::check(std::isfinite(v) && v >= 0.0f && v <= 600.0f, "seconds range", key);
    }
    for (const engine::SettingEntry& e : s.list()) (void)engine::settingValueText(e.value);
  }
  engine::LogSink::clear();
  return 0;
}
