// Settings: defaults, the TOML file, `--set` overrides on top, and errors that name the file, key and value.
#include "platform/engine/settings/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/base/log.h"
#include "tests/platform/engine/store/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;
using engine::SettingSource;
using engine::SettingValue;

// One setting to look up after a successful load. The value must hold the same alternative as the
// setting's type, because comparing variants compares the alternative first. That is why texts are
// wrapped in std::string and whole numbers for float keys are written as 1.0.
struct Expect {
  std::string_view key;
  SettingValue value;
  SettingSource source;
};

// One row of the load table: the inputs, then either the expected values or the expected parts of
// the error. A row whose errorParts is not empty must fail, and its values are then not looked at.
struct Case {
  const char* name;
  // A missing file is a case of its own: the load succeeds and gives the defaults.
  std::optional<std::string> file;  // nullopt: no settings file at all
  std::vector<std::string> overrides;
  std::vector<Expect> values;           // checked when the load succeeds
  std::vector<std::string> errorParts;  // non-empty: the load must fail with all of these in the error
  // Set for errors found in the file, whose message must begin with the path and a colon. Errors
  // from an override name the option instead.
  bool errorNamesFile = false;
};

using S = SettingSource;

// "a.a.a…" with `parts` parts.
std::string dotted(int parts) {
  // The result has one dot fewer than parts: dotted(3) is "a.a.a". So dotted(64) holds 63 dots,
  // the most that passes the depth check.
  std::string out = "a";
  for (int i = 1; i < parts; ++i) out += ".a";
  return out;
}

const Case kCases[] = {
    {"defaults without a file",
     std::nullopt,
     {},
     {{"store.url", std::string("https://play.google.com/store/apps/details"), S::Default},
      {"privacy.url", std::string("https://quorvane.example/privacy"), S::Default},
      {"crosspromo.host", std::string("http://127.0.0.1:8765"), S::Default},
      {"app.id", std::string("com.quorvane.fps"), S::Default},
      {"clock.override", std::string(), S::Default},
      {"ads.load_delay", 1.0, S::Default},
      {"ads.fill_rate", 1.0, S::Default},
      {"ads.viewer", std::string("watch"), S::Default},
      {"ads.video_seconds", 5.0, S::Default},
      {"ads.interstitial_seconds", 3.0, S::Default},
      {"ads.banner", true, S::Default},
      {"web.connect_timeout", 5.0, S::Default},
      {"web.total_timeout", 10.0, S::Default}},
     {}},
    {"file values, dotted keys and nested tables",
     "app.id = \"com.example.other\"\n"
     "clock.override = 2024-05-01T09:30:00\n"
     "[ads]\n"
     "fill_rate = 0.5\n"
     "viewer = \"close\"\n"
     "banner = false\n"
     "load_delay = 2  # a whole number for a float key\n"
     "[crosspromo]\n"
     "host = \"http://127.0.0.1:9000\"\n",
     {},
     {{"app.id", std::string("com.example.other"), S::File},
      {"clock.override", std::string("2024-05-01T09:30:00"), S::File},
      {"ads.fill_rate", 0.5, S::File},
      {"ads.viewer", std::string("close"), S::File},
      {"ads.banner", false, S::File},
      {"ads.load_delay", 2.0, S::File},
      {"crosspromo.host", std::string("http://127.0.0.1:9000"), S::File},
      {"ads.video_seconds", 5.0, S::Default}},
     {}},
    {"overrides win over the file, later overrides over earlier",
     "[ads]\nfill_rate = 0.5\nviewer = \"close\"\n",
     {"ads.fill_rate=0.25", "ads.viewer=watch", "ads.viewer=nofill", "ads.banner=false",
      "store.url=https://shop.example/details?x=a=b", "clock.override=2024-02-29 23:59:59.5"},
     {{"ads.fill_rate", 0.25, S::Override},
      {"ads.viewer", std::string("nofill"), S::Override},
      {"ads.banner", false, S::Override},
      {"store.url", std::string("https://shop.example/details?x=a=b"), S::Override},
      {"clock.override", std::string("2024-02-29 23:59:59.5"), S::Override}},
     {}},
    {"an override can empty a text back to its meaning of 'none'",
     "clock.override = \"2024-05-01T09:30:00\"\n",
     {"clock.override="},
     {{"clock.override", std::string(), S::Override}},
     {}},
    {"unknown key in the file",
     "[ads]\nfill_rate = 0.5\nfil_rate = 0.5\n",
     {},
     {},
     {":3:", "unknown key ads.fil_rate"},
     true},
    {"unknown key in an override",
     std::nullopt,
     {"ads.fillrate=0.5"},
     {},
     {"--set ads.fillrate=0.5", "unknown key ads.fillrate"}},
    {"wrong type in the file",
     "ads.banner = \"yes\"\n",
     {},
     {},
     {":1:", "ads.banner", "true or false", "\"yes\""},
     true},
    {"text key given a number", "store.url = 5\n", {}, {}, {"store.url", "expects a text", "got 5"}, true},
    {"table where a value belongs", "[store.url]\nx = 1\n", {}, {}, {"store.url", "got a table"}, true},
    {"wrong type in an override", std::nullopt, {"ads.fill_rate=abc"}, {}, {"ads.fill_rate", "\"abc\""}},
    {"bool override spelled otherwise",
     std::nullopt,
     {"ads.banner=yes"},
     {},
     {"ads.banner", "true or false", "\"yes\""}},
    {"fill rate above 1 in the file",
     "[ads]\nfill_rate = 1.5\n",
     {},
     {},
     {":2:", "ads.fill_rate", "between 0 and 1", "1.5"},
     true},
    {"fill rate NaN in the file", "ads.fill_rate = nan\n", {}, {}, {"ads.fill_rate", "between 0 and 1", "nan"}, true},
    {"fill rate below 0 in an override",
     std::nullopt,
     {"ads.fill_rate=-0.1"},
     {},
     {"ads.fill_rate", "between 0 and 1", "\"-0.1\""}},
    {"web timeout of zero",
     std::nullopt,
     {"web.total_timeout=0"},
     {},
     {"web.total_timeout", "between 0.05 and 600", "\"0\""}},
    {"negative load delay", "ads.load_delay = -1\n", {}, {}, {"ads.load_delay", "between 0 and 600", "-1"}, true},
    {"unknown viewer", "ads.viewer = \"skip\"\n", {}, {}, {"ads.viewer", "watch, close, nofill", "\"skip\""}, true},
    {"address without http",
     std::nullopt,
     {"privacy.url=ftp://x.example"},
     {},
     {"privacy.url", "http://", "\"ftp://x.example\""}},
    {"empty app id", std::nullopt, {"app.id="}, {}, {"app.id", "non-empty"}},
    {"clock override not a date", std::nullopt, {"clock.override=tomorrow"}, {}, {"clock.override", "\"tomorrow\""}},
    {"clock override month 13",
     "clock.override = \"2024-13-01T00:00:00\"\n",
     {},
     {},
     {"clock.override", "2024-13-01"},
     true},
    {"clock override with an offset",
     "clock.override = 2024-05-01T09:30:00Z\n",
     {},
     {},
     {"clock.override", "offset"},
     true},
    {"same key twice", "\"ads.fill_rate\" = 0.5\n[ads]\nfill_rate = 0.25\n", {}, {}, {"ads.fill_rate", "twice"}, true},
    {"override without =", std::nullopt, {"ads.banner"}, {}, {"--set ads.banner", "key=value"}},
    {"malformed TOML", "[ads\nfill_rate = 0.5\n", {}, {}, {":1:", "malformed TOML"}, true},
    {"unterminated string", "store.url = \"https://x\n", {}, {}, {"malformed TOML"}, true},
    // Hostile files: key paths deep enough to overflow the stack, values far longer than any address, control
    // characters in an address. Each gets one short line.
    {"dotted key of 20,000 parts", dotted(20000) + " = 1\n", {}, {}, {":1:", "more than 63 dots"}, true},
    {"table header of 20,000 parts", "[" + dotted(20000) + "]\nx = 1\n", {}, {}, {":1:", "more than 63 dots"}, true},
    {"dotted key inside an inline table",
     "a = { " + dotted(20000) + " = 1 }\n",
     {},
     {},
     {":1:", "more than 63 dots"},
     true},
    {"a deep key that still fits is an unknown key", dotted(64) + " = 1\n", {}, {}, {":1:", "unknown key a.a.a"}, true},
    {"dots in strings and comments do not count",
     "store.url = \"https://" + dotted(200) + ".example\"  # " + dotted(100) + "\n",
     {},
     {{"store.url", "https://" + dotted(200) + ".example", S::File}},
     {}},
    {"dots in a multi-line string do not count",
     "app.id = \"\"\"\n" + dotted(100) + "\"\"\"\n",
     {},
     {{"app.id", dotted(100), S::File}},
     {}},
    {"store.url of 100 KB",
     "store.url = \"ftp://" + std::string(100000, 'x') + "\"\n",
     {},
     {},
     {"store.url", "(100006 bytes)"},
     true},
    {"store.url with a control character",
     "store.url = \"https://shop.example/\\u0001details\"\n",
     {},
     {},
     {"store.url", "control characters", "\\x01"},
     true},
    {"store.url with a DEL in an override",
     std::nullopt,
     {"store.url=https://shop.example/\x7f"},
     {},
     {"store.url", "control characters", "\\x7f"}},
    {"an override of 100 KB",
     std::nullopt,
     {"ads.viewer=" + std::string(100000, 'v')},
     {},
     {"ads.viewer", "(100000 bytes)"}},
    {"unknown key of 100 KB", std::string(100000, 'k') + " = 1\n", {}, {}, {"unknown key kkkk", "..."}, true},
};

TEST(Settings, LoadCases) {
  engine::LogSink::setEcho(false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Created inside the loop so each case starts with an empty folder; a case without a file
    // would otherwise read the one left by the case before.
    engine::testing::TempFolder dir;
    const fs::path file = dir.path() / "settings.toml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    if (c.file) std::ofstream(file) << *c.file;

    Settings::LoadResult r = Settings::load(file, c.overrides);
    // A failing case must return no settings at all, even if other keys in the same input were
    // valid.
    if (!c.errorParts.empty()) {
      EXPECT_FALSE(r.settings);
      for (const std::string& part : c.errorParts) {
        EXPECT_NE(r.error.find(part), std::string::npos) << "missing \"" << part << "\" in: " << r.error;
      }
      if (c.errorNamesFile) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: path first, then the colon.
        EXPECT_EQ(r.error.rfind(file.string() + ":", 0), 0u) << r.error;
      }
      // Errors stay on one line and below 400 bytes, even where the input holds line breaks or a
      // value of 100 KB. The failure message is cut as well, so a broken case does not flood the
      // output.
      EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
      EXPECT_LT(r.error.size(), 400u) << r.error.substr(0, 400);
      // There are no settings to inspect after a failure; going on would dereference an empty
      // result.
      continue;
    }
    // A failed ASSERT leaves the whole test, so the cases after this one are not run.
    ASSERT_TRUE(r.settings) << r.error;
    EXPECT_EQ(r.settings->file(), file);
    // The list is kept in a local variable because the iterators found below point into it.
    const std::vector<engine::SettingEntry> entries = r.settings->list();
    for (const Expect& e : c.values) {
      const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& x) { return x.key == e.key; });
      // Must stop the test when the key is absent, since the next lines dereference the iterator.
      ASSERT_NE(it, entries.end()) << e.key;
      EXPECT_EQ(it->value, e.value) << e.key << " = " << engine::settingValueText(it->value);
      // Checks the origin as well as the value, as an override may set the same value that the
      // file or the default has.
      EXPECT_EQ(it->source, e.source) << e.key;
    }
  }
}

TEST(Settings, TypedGettersAndListing) {
  engine::LogSink::setEcho(false);
  // parse() takes the text directly, a name to use in errors, and the overrides, so no file is
  // needed here.
  Settings::LoadResult r = Settings::parse("[ads]\nfill_rate = 0.5\n", "inline", {"ads.banner=false"});
  ASSERT_TRUE(r.settings) << r.error;
  const Settings& s = *r.settings;
  // One value from the text, then several untouched defaults. 0.5 and 5 are exact as floats, so
  // plain equality works.
  EXPECT_EQ(s.getFloat(engine::setting::kAdsFillRate), 0.5f);
  EXPECT_EQ(s.getFloat(engine::setting::kAdsVideoSeconds), 5.0f);
  EXPECT_FALSE(s.getBool(engine::setting::kAdsBanner));
  EXPECT_EQ(s.getText(engine::setting::kAdsViewer), "watch");
  EXPECT_EQ(s.getText(engine::setting::kAppId), "com.quorvane.fps");

  const std::vector<engine::SettingEntry> entries = s.list();
  // The listing holds every known setting, not just those that were set. This number has to change
  // whenever a setting is added or removed.
  EXPECT_EQ(entries.size(), 16u);
  EXPECT_FALSE(s.getBool(engine::setting::kTouchControls));
  EXPECT_EQ(s.getText(engine::setting::kGraphicsQuality), "medium");
  // The value is checked against a fixed set of words while parsing, so an unknown one fails the
  // whole parse.
  EXPECT_FALSE(Settings::parse("", "inline", {"graphics.quality=ultra"}).settings) << "only low, medium or high";
  for (const engine::SettingEntry& e : entries) {
    EXPECT_FALSE(e.doc.empty()) << e.key;
    // The enum's numbers double as indices into the variant, so the order of SettingType and of
    // the variant's alternatives must stay the same. The loop checks this for current and default
    // values.
    EXPECT_EQ(e.value.index(), static_cast<size_t>(e.type)) << e.key;
    EXPECT_EQ(e.defaultValue.index(), static_cast<size_t>(e.type)) << e.key;
  }

  // Asking for a key that does not exist, or with the wrong type, logs and reads the type's default.
  engine::LogSink::clear();
  // The key is misspelled, without the underscore, so the result is 0 and not the 0.5 that was
  // set.
  EXPECT_EQ(s.getFloat("ads.fillrate"), 0.0f);
  // This key and the next two exist but are asked for as another type. Nothing is converted: a
  // number read as text gives an empty text.
  EXPECT_EQ(s.getText(engine::setting::kAdsFillRate), "");
  EXPECT_FALSE(s.getBool(engine::setting::kAppId));
  EXPECT_EQ(s.getInt(engine::setting::kAdsFillRate), 0);
  // One entry for each of the four bad reads. The assertion also guards the index 0 used below.
  ASSERT_EQ(engine::LogSink::entries().size(), 4u);
  EXPECT_EQ(engine::LogSink::entries()[0].level, engine::LogLevel::Error);
  EXPECT_NE(engine::LogSink::entries()[0].text.find("ads.fillrate"), std::string::npos);
}

TEST(Settings, ParseNamesItsSourceInErrors) {
  Settings::LoadResult r = Settings::parse("ads.fill_rate = 2\n", "level-settings", {});
  EXPECT_FALSE(r.settings);
  EXPECT_EQ(r.error.rfind("level-settings:1:", 0), 0u) << r.error;
}

TEST(Settings, UnreadableFileIsAnErrorNotDefaults) {
  engine::testing::TempFolder dir;
  const fs::path folder = dir.path() / "settings.toml";
  // A folder stands where the file should be. The path exists but cannot be read as settings, so
  // the load must fail rather than fall back to defaults as it does for a missing file.
  fs::create_directory(folder);
  Settings::LoadResult r = Settings::load(folder);
  EXPECT_FALSE(r.settings);
  EXPECT_NE(r.error.find(folder.string()), std::string::npos) << r.error;
}

// The kind and size of the path are checked before its content counts, so devices and pipes are
// refused with a message instead of being read.
TEST(Settings, OnlyRegularFilesOfBoundedSizeAreRead) {
  engine::testing::TempFolder dir;
  const fs::path fifo = dir.path() / "fifo.toml";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open or read would never return
  const fs::path big = dir.path() / "big.toml";
  {
    // The inner scope closes the stream, so the whole file is on disk before it is loaded.
    std::ofstream out(big);
    // The first line is valid and the rest is a comment, so size is the only reason to refuse it:
    // 2 << 20 is 2,097,152 characters, twice the limit of 1,048,576 bytes.
    out << "ads.fill_rate = 0.5\n" << std::string(2 << 20, '#') << "\n";
  }
  // Each row pairs a path with the text that must follow it in the error.
  const struct {
    fs::path file;
    const char* says;
  } cases[] = {
      {fifo, "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {"/dev/null", "is not a regular file"},
      {big, "is larger than 1048576 bytes"},
      {dir.path(), "is a folder, not a settings file"},
  };
  for (const auto& c : cases) {
    Settings::LoadResult r = Settings::load(c.file);
    EXPECT_FALSE(r.settings) << c.file;
    // The whole message is compared, so a change to its wording has to be made here too.
    EXPECT_EQ(r.error, c.file.string() + ": " + c.says) << c.file;
  }
  // A symbolic link to a regular file is read like the file.
  const fs::path real = dir.path() / "real.toml";
  std::ofstream(real) << "ads.fill_rate = 0.5\n";
  fs::create_symlink(real, dir.path() / "link.toml");
  // The check applies to what the link points to, not to the link itself.
  Settings::LoadResult r = Settings::load(dir.path() / "link.toml");
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_EQ(r.settings->getFloat(engine::setting::kAdsFillRate), 0.5f);
}

TEST(Settings, CurrentIsProcessWide) {
  // Expects that nothing in this process has replaced the current settings yet: 1 is the default
  // fill rate.
  EXPECT_EQ(Settings::current().getFloat(engine::setting::kAdsFillRate), 1.0f);
  Settings::LoadResult r = Settings::parse("", "inline", {"ads.fill_rate=0"});
  ASSERT_TRUE(r.settings) << r.error;
  // From here on every reader in the process sees a fill rate of 0, until the defaults are put
  // back below.
  Settings::setCurrent(*r.settings);
  EXPECT_EQ(Settings::current().getFloat(engine::setting::kAdsFillRate), 0.0f);
  // A default-built Settings holds the defaults. Without this reset, tests that run later in the
  // same process would see the changed fill rate.
  Settings::setCurrent(Settings());
  EXPECT_EQ(Settings::current().getFloat(engine::setting::kAdsFillRate), 1.0f);
}

TEST(Settings, LocalDateTimes) {
  using engine::LocalDateTime;
  // A row without a parsed value means the text must be refused.
  struct DtCase {
    const char* text;
    std::optional<LocalDateTime> parsed;
  };
  // The last field counts nanoseconds, so ".25" becomes 250000000. A space or a lower-case "t" may
  // stand in for the "T". Of the years divisible by 100 only those divisible by 400 are leap
  // years, so 29 February 1900 is refused. Seconds are required, a dot needs digits after it, and
  // an offset is not accepted because the time is local.
  const DtCase cases[] = {
      {"2024-05-01T09:30:00", LocalDateTime{2024, 5, 1, 9, 30, 0, 0}},
      {"2024-02-29 23:59:59", LocalDateTime{2024, 2, 29, 23, 59, 59, 0}},
      {"2000-12-31t00:00:00.25", LocalDateTime{2000, 12, 31, 0, 0, 0, 250000000}},
      {"2023-02-29T00:00:00", std::nullopt},  // not a leap year
      {"1900-02-29T00:00:00", std::nullopt},
      {"2024-04-31T00:00:00", std::nullopt},
      {"2024-05-01T24:00:00", std::nullopt},
      {"2024-05-01T09:60:00", std::nullopt},
      {"2024-05-01T09:30", std::nullopt},
      {"2024-05-01T09:30:00Z", std::nullopt},
      {"2024-05-01T09:30:00+02:00", std::nullopt},
      {"2024-05-01T09:30:00.", std::nullopt},
      {"0000-05-01T09:30:00", std::nullopt},
      {"", std::nullopt},
  };
  // Two optionals are equal when both are empty or both hold equal values, so one comparison
  // covers accepted and refused texts.
  for (const DtCase& c : cases) EXPECT_EQ(engine::parseLocalDateTime(c.text), c.parsed) << c.text;
}

TEST(Settings, DefaultPathFollowsXdgConfigHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // The text is copied before the first setenv(), which may make pointers returned by getenv()
  // invalid. Afterwards the old pointers are only compared with null.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";

  // Both variables are set to known values, so the result does not depend on who runs the test.
  // The final argument 1 overwrites an existing value.
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(engine::defaultSettingsPath(), fs::path("/cfg/quorvane/settings.toml"));
  // An empty XDG_CONFIG_HOME counts as not set, so the path falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(engine::defaultSettingsPath(), fs::path("/home/player/.config/quorvane/settings.toml"));

  // The saved text is empty both for an unset and for an empty variable, so the pointer decides
  // whether to set or to remove it. The checks above are EXPECTs, which do not leave the test, so
  // this restoring is reached even when one fails.
  if (oldXdg)
    setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  // HOME is restored by the same rule, as later tests in the process share the environment.
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
