// Settings: one TOML file plus `--set key=value` overrides, checked against one table of known keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/base/date_time.h"

namespace engine {

// The order matches SettingValue's alternatives.
enum class SettingType { Text, Int, Float, Bool };

using SettingValue = std::variant<std::string, int32_t, double, bool>;

enum class SettingSource { Default, File, Override };

// "text", "int", "float", "bool".
std::string_view settingTypeName(SettingType type);
// Text verbatim, floats in the shortest text that reads back the same, bools as true/false.
std::string settingValueText(const SettingValue& value);

// Every known key; use these rather than literals so a typo fails to compile.
namespace setting {
inline constexpr std::string_view kStoreUrl = "store.url";
inline constexpr std::string_view kPrivacyUrl = "privacy.url";
inline constexpr std::string_view kCrossPromoHost = "crosspromo.host";
inline constexpr std::string_view kAppId = "app.id";
inline constexpr std::string_view kClockOverride = "clock.override";
inline constexpr std::string_view kAdsLoadDelay = "ads.load_delay";
inline constexpr std::string_view kAdsFillRate = "ads.fill_rate";
inline constexpr std::string_view kAdsViewer = "ads.viewer";
inline constexpr std::string_view kAdsVideoSeconds = "ads.video_seconds";
inline constexpr std::string_view kAdsInterstitialSeconds = "ads.interstitial_seconds";
inline constexpr std::string_view kAdsBanner = "ads.banner";
inline constexpr std::string_view kTouchControls = "touch.controls";
inline constexpr std::string_view kGraphicsQuality = "graphics.quality";
inline constexpr std::string_view kCameraThirdPerson = "camera.third_person";
inline constexpr std::string_view kWebConnectTimeout = "web.connect_timeout";
inline constexpr std::string_view kWebTotalTimeout = "web.total_timeout";
}  // namespace setting

struct SettingEntry {
  std::string_view key;
  SettingType type = SettingType::Text;
  SettingValue value;
  SettingValue defaultValue;
  SettingSource source = SettingSource::Default;
  std::string_view doc;  // one line
};

// LocalDateTime and parseLocalDateTime (the form `clock.override` takes) are in base/date_time.h.

struct SettingsLoadResult;

class Settings {
 public:
  using LoadResult = SettingsLoadResult;

  // Reads `file` (a missing file means every key keeps its default), then applies each override of the
  // form `key=value`, in order; later ones win.
  static LoadResult load(const std::filesystem::path& file, const std::vector<std::string>& overrides = {});
  // The same from TOML text; `sourceName` stands for the file in error messages.
  static LoadResult parse(std::string_view toml, std::string_view sourceName,
                          const std::vector<std::string>& overrides = {});

  // Every key at its default.
  Settings();

  // A key that is unknown or of another type logs an error and reads as "", 0, 0.0f or false.
  std::string getText(std::string_view key) const;
  int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  bool getBool(std::string_view key) const;

  // Every known key with its value, default, source and doc, in the table's order.
  std::vector<SettingEntry> list() const;
  // The file given to load (it may not exist); empty for parse and defaults.
  const std::filesystem::path& file() const { return file_; }

  // Process-wide settings for modules that have no other way to reach them; the command line sets
  // them once at start, before the first frame. Defaults until then.
  static const Settings& current();
  static void setCurrent(Settings settings);

 private:
  const SettingValue* find(std::string_view key, SettingType type) const;

  std::vector<SettingValue> values_;  // one per known key, in table order
  std::vector<SettingSource> sources_;
  std::filesystem::path file_;

  friend struct SettingsLoader;
};

struct SettingsLoadResult {
  std::optional<Settings> settings;  // empty on failure
  std::string error;                 // one line naming the file (when from it), the key and the bad value
};

// `$XDG_CONFIG_HOME/quorvane/settings.toml`, else `~/.config/quorvane/settings.toml`.
std::filesystem::path defaultSettingsPath();

}  // namespace engine
