// Settings: the table of known keys, the TOML file reader and the `--set` overrides.
#include "platform/engine/settings/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/engine/base/log.h"
#include "platform/engine/base/regular_file.h"
#include "platform/engine/base/short_text.h"

namespace engine {
namespace {

// Builds a Settings from defaults, then a TOML file, then `key=value` overrides, so a later source
// replaces an earlier one. One table gives each key its type, default and rule; a setting is known
// by its position there, and the lists of values, sources and keys seen in the file run in the
// same order. File and override values are converted differently but pass the same validation.
// Problems travel as error texts, empty meaning success, and the first one ends the load without a
// Settings. Getters look up a key together with its type.
struct KeyDef {
  std::string_view key;
  SettingType type;
  SettingValue defaultValue;
  std::string_view doc;
  // Inclusive range of a number.
  double min = 0.0;
  double max = 0.0;
  // Extra rule for a text; returns what the text must be, or empty when it passes.
  std::string (*check)(std::string_view text) = nullptr;
};

// A hint for a mistyped key: the known keys in the same table, if any.
std::string unknownKey(std::string_view key);

// No spaces and no control bytes anywhere: the address goes to the browser and into requests as it is.
bool plainAddressText(std::string_view text) {
  for (const char c : text) {
    // Plain char may be signed, and then the bytes of a non-ASCII character would be negative and
    // fail the test below; as unsigned they are 0x80 or more and pass.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string checkHttpUrl(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (text.starts_with(scheme) && text.size() > scheme.size() && plainAddressText(text)) return {};
  }
  return "an http:// or https:// address without spaces or control characters";
}

std::string checkNotEmpty(std::string_view text) { return text.empty() ? "a non-empty text" : ""; }

// The match is exact, so "Watch" and an empty text are both turned down.
std::string checkViewer(std::string_view text) {
  return text == "watch" || text == "close" || text == "nofill" ? "" : "one of watch, close, nofill";
}

std::string checkQuality(std::string_view text) {
  return text == "low" || text == "medium" || text == "high" ? "" : "one of low, medium, high";
}

// Empty has to pass, since it is the key's default and means the device clock. fromNode() also
// compares against this function's address to find the key that may be written as a bare
// date-time.
std::string checkLocalDateTime(std::string_view text) {
  return text.empty() || parseLocalDateTime(text) ? "" : "empty or a local date-time like 2024-05-01T09:30:00";
}

// Built on first use and constant afterwards. Positions in this list are the indices into a
// Settings' values and sources, so the order here is the order of list() too. The two numbers
// after the doc text are the allowed range; validate() reads them for numbers only, so texts and
// switches leave them at 0. Defaults are copied without being validated.
const std::vector<KeyDef>& table() {
  static const std::vector<KeyDef> kTable = {
      {setting::kAppId, SettingType::Text, std::string("com.quorvane.fps"),
       "application identifier, used as the store page's id", 0, 0, checkNotEmpty},
      {setting::kStoreUrl, SettingType::Text, std::string("https://play.google.com/store/apps/details"),
       "address of the store's app-details page", 0, 0, checkHttpUrl},
      {setting::kPrivacyUrl, SettingType::Text, std::string("https://quorvane.example/privacy"),
       "address of the privacy-policy page", 0, 0, checkHttpUrl},
      {setting::kCrossPromoHost, SettingType::Text, std::string("http://127.0.0.1:8765"),
       "host of the cross-promotion web service", 0, 0, checkHttpUrl},
      {setting::kClockOverride, SettingType::Text, std::string(),
       "local date-time that replaces now for the timed reward; empty = the device clock", 0, 0, checkLocalDateTime},
      {setting::kAdsLoadDelay, SettingType::Float, 1.0, "seconds before an ad kind reports loaded", 0.0, 600.0},
      {setting::kAdsFillRate, SettingType::Float, 1.0, "chance (0 to 1) that an ad request is filled", 0.0, 1.0},
      {setting::kAdsViewer, SettingType::Text, std::string("watch"),
       "what the simulated viewer does in a headless run: watch, close or nofill", 0, 0, checkViewer},
      {setting::kAdsVideoSeconds, SettingType::Float, 5.0, "length of a rewarded video in seconds", 0.0, 600.0},
      {setting::kAdsInterstitialSeconds, SettingType::Float, 3.0, "length of an interstitial in seconds", 0.0, 600.0},
      {setting::kAdsBanner, SettingType::Bool, true, "whether the banner is shown", 0, 0},
      {setting::kGraphicsQuality, SettingType::Text, std::string("medium"),
       "window graphics: low (no shadows or anti-aliasing), medium (shadows, FXAA), high (sharper shadows)", 0, 0,
       checkQuality},
      {setting::kCameraThirdPerson, SettingType::Bool, false,
       "matches start with the camera behind the player (V switches it at any time)", 0, 0},
      {setting::kTouchControls, SettingType::Bool, false,
       "show the on-screen touch controls in matches (a mouse drives them on the desktop)", 0, 0},
      {setting::kWebConnectTimeout, SettingType::Float, 5.0, "seconds a web request may take to connect", 0.05, 600.0},
      {setting::kWebTotalTimeout, SettingType::Float, 10.0, "seconds a web request may take in all, redirects included",
       0.05, 600.0},
  };
  return kTable;
}

// Returns -1 for an unknown key. Callers test for that before they cast the result to size_t,
// where -1 would become a huge index.
int indexOf(std::string_view key) {
  const std::vector<KeyDef>& t = table();
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].key == key) return static_cast<int>(i);
  }
  return -1;
}

std::string unknownKey(std::string_view key) {
  std::string out = "unknown key " + oneLine(key, kShortValueBytes);
  // The hint is built from the part up to the last dot: "clock.overide" gives the group "clock."
  // and lists "clock.override". Keeping the dot in the group stops "clock." from matching a table
  // whose name merely begins with "clock". A key without a dot gets no hint.
  const size_t dot = key.rfind('.');
  if (dot == key.npos) return out;
  const std::string_view group = key.substr(0, dot + 1);
  std::string known;
  for (const KeyDef& def : table()) {
    if (def.key.starts_with(group)) known += (known.empty() ? "" : ", ") + std::string(def.key);
  }
  return known.empty() ? out : out + " (known: " + known + ")";
}

std::string quoteText(std::string_view text) { return quotedShort(text); }

// Where a settings file's text stops being read: far above any real file, far below trouble.
constexpr size_t kMaxFileBytes = 1 << 20;
// Most dots one line may hold outside strings and comments. It bounds the parts of a key path (toml++
// and the walk below go one level deeper per part, so 20,000 parts would overflow the stack).
constexpr int kMaxDotsPerLine = 63;

// The 1-based line of the first line with more than kMaxDotsPerLine dots outside strings and comments,
// or 0. Strings (basic, literal, multi-line) are skipped, so dots in addresses never count.
size_t lineWithTooManyDots(std::string_view text) {
  enum class In { Code, Comment, Basic, Literal, MultiBasic, MultiLiteral };
  In in = In::Code;
  size_t line = 1;
  int dots = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      dots = 0;
      // A newline ends a comment or a one-line string, even one that was left open, so a missing
      // quote cannot hide the lines after it. Multi-line strings carry on.
      if (in == In::Comment || in == In::Basic || in == In::Literal) in = In::Code;
      continue;
    }
    switch (in) {
      case In::Code:
        if (c == '#') {
          in = In::Comment;
        } else if (c == '"' || c == '\'') {
          // Near the end of the text substr returns fewer than three characters, which then
          // compare unequal. An empty string "" followed by a newline is therefore a one-line
          // string that its second quote closes.
          const bool multi = text.substr(i, 3) == (c == '"' ? "\"\"\"" : "\'\'\'");
          in = c == '"' ? (multi ? In::MultiBasic : In::Basic) : (multi ? In::MultiLiteral : In::Literal);
          // Skips two of the three quotes, and the loop's own step skips the third. Otherwise the
          // second quote would be examined as part of the string.
          if (multi) i += 2;
        } else if (c == '.' && ++dots > kMaxDotsPerLine) {
          return line;
        }
        break;
      case In::Comment:
        break;
      case In::Basic:
        if (c == '\\') {
          // Steps over the escaped character so that \" does not close the string. A newline is
          // not skipped, because the top of the loop must see it to count the line.
          if (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '"') {
          in = In::Code;
        }
        break;
      case In::Literal:
        // Literal strings have no escapes, so a backslash before the quote changes nothing and the
        // string ends here.
        if (c == '\'') in = In::Code;
        break;
      case In::MultiBasic:
        if (c == '\\') {
          if (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (text.substr(i, 3) == "\"\"\"") {
          in = In::Code;
          i += 2;
        }
        break;
      case In::MultiLiteral:
        if (text.substr(i, 3) == "\'\'\'") {
          in = In::Code;
          i += 2;
        }
        break;
    }
  }
  return 0;
}

// Reads a settings file: only a regular file, and only up to kMaxFileBytes.
std::string readSettingsFile(const std::filesystem::path& file, std::string& text) {
  // The text is handed over only on success; on a problem the caller's string is left as it was
  // and the returned message is not empty.
  FileRead read = readRegularFile(file, kMaxFileBytes);
  switch (read.problem) {
    case FileProblem::None:
      text = std::move(read.text);
      return {};
    case FileProblem::Folder:
      return file.string() + ": is a folder, not a settings file";
    case FileProblem::NotRegular:
      return file.string() + ": is not a regular file";
    case FileProblem::TooLarge:
      return file.string() + ": is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    // load() has already dealt with a file that does not exist, so Missing can come up here when
    // the file goes away between that test and this read. These three share the message that
    // carries the reader's own detail.
    case FileProblem::Missing:
    case FileProblem::CannotOpen:
    case FileProblem::ReadError:
      break;
  }
  return file.string() + ": cannot read: " + read.detail;
}

std::string doubleText(double v) {
  char buf[64];
  // Without a format, to_chars writes the shortest text that reads back as the same double, so
  // 0.05 gives "0.05" and 600.0 gives "600".
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

// Writes the form that checkLocalDateTime() is given afterwards, since a bare TOML date-time is
// stored as text. It leaves out any offset; nodeText() adds that for messages.
std::string dateTimeText(const toml::date& d, const toml::time& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute, t.second);
  std::string out = buf;
  // Half a second is 500000000 ns, printed as ".500000000" and cut to ".5". The test for zero
  // matters: with no other digit the trimming would run on to the dot and leave it at the end.
  if (t.nanosecond != 0) {
    std::snprintf(buf, sizeof buf, ".%09u", static_cast<unsigned>(t.nanosecond));
    out += buf;
    while (out.back() == '0') out.pop_back();
  }
  return out;
}

// The bad value as the user wrote it, near enough for an error message.
std::string nodeText(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return quoteText(node.as_string()->get());
    case toml::node_type::integer:
      return std::to_string(node.as_integer()->get());
    case toml::node_type::floating_point:
      return doubleText(node.as_floating_point()->get());
    case toml::node_type::boolean:
      return node.as_boolean()->get() ? "true" : "false";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::array:
      return "an array";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time: {
      const toml::date_time& dt = node.as_date_time()->get();
      std::string text = dateTimeText(dt.date, dt.time);
      if (dt.offset) {
        // The sign is taken first and the parts from the absolute value: -90 minutes gives
        // "-01:30". Dividing the negative number directly would put minus signs inside the parts.
        const int minutes = dt.offset->minutes;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                      std::abs(minutes) % 60);
        text += minutes == 0 ? "Z" : buf;
      }
      return text;
    }
    default:
      return "a value";
  }
}

std::string rangeText(const KeyDef& def) { return "between " + doubleText(def.min) + " and " + doubleText(def.max); }

// Checks a value already of the key's type; returns the problem, or empty.
std::string validate(const KeyDef& def, const SettingValue& value) {
  if (const auto* d = std::get_if<double>(&value)) {
    // Written as a negated "inside the range" because comparisons with NaN are false: NaN fails
    // this test, while a plain "below min or above max" would let it through.
    if (!(*d >= def.min && *d <= def.max)) return "must be " + rangeText(def);
  } else if (const auto* i = std::get_if<int32_t>(&value)) {
    if (!(*i >= def.min && *i <= def.max)) return "must be " + rangeText(def);
  } else if (const auto* s = std::get_if<std::string>(&value); s && def.check) {
    if (std::string must = def.check(*s); !must.empty()) return "must be " + must;
  }
  return {};
}

// Converts a TOML value to the key's type; nullopt when the kinds do not fit.
std::optional<SettingValue> fromNode(const KeyDef& def, const toml::node& node) {
  switch (def.type) {
    case SettingType::Text:
      if (const auto* s = node.as_string()) return SettingValue{s->get()};
      // A bare TOML local date-time is the natural way to write clock.override.
      if (const auto* dt = node.as_date_time(); dt && def.check == checkLocalDateTime && !dt->get().offset) {
        return SettingValue{dateTimeText(dt->get().date, dt->get().time)};
      }
      return std::nullopt;
    case SettingType::Int:
      // TOML integers have 64 bits, so the range is tested before the cast; 2147483648 gives
      // nullopt and does not wrap to a negative number.
      if (const auto* i = node.as_integer(); i && i->get() >= INT32_MIN && i->get() <= INT32_MAX) {
        return SettingValue{static_cast<int32_t>(i->get())};
      }
      return std::nullopt;
    case SettingType::Float:
      if (const auto* f = node.as_floating_point()) return SettingValue{f->get()};
      // Lets a file say 5 where the key holds a fraction; it is stored as 5.0 so that the value's
      // type matches the key's.
      if (const auto* i = node.as_integer()) return SettingValue{static_cast<double>(i->get())};
      return std::nullopt;
    case SettingType::Bool:
      if (const auto* b = node.as_boolean()) return SettingValue{b->get()};
      return std::nullopt;
  }
  return std::nullopt;
}

// The counterpart of fromNode() for command-line text, which has no TOML types: the key's type
// decides how the text is read. A text key takes whatever stands after the equals sign, without
// quotes or escapes.
std::optional<SettingValue> fromText(SettingType type, std::string_view text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  switch (type) {
    case SettingType::Text:
      return SettingValue{std::string(text)};
    case SettingType::Int: {
      int32_t v = 0;
      const auto [ptr, ec] = std::from_chars(first, last, v);
      // from_chars stops at the first character it cannot use, so the end pointer must be checked:
      // "12x" reads 12 and is refused because the x is left over. It skips no leading spaces and
      // takes no plus sign.
      if (text.empty() || ec != std::errc() || ptr != last) return std::nullopt;
      return SettingValue{v};
    }
    case SettingType::Float: {
      double v = 0.0;
      const auto [ptr, ec] = std::from_chars(first, last, v);
      if (text.empty() || ec != std::errc() || ptr != last) return std::nullopt;
      return SettingValue{v};
    }
    case SettingType::Bool:
      // Overrides also take 1 and 0, while in a file the value has to be a TOML true or false.
      if (text == "true" || text == "1") return SettingValue{true};
      if (text == "false" || text == "0") return SettingValue{false};
      return std::nullopt;
  }
  return std::nullopt;
}

// The phrases fit between the key and "got" in an error, as in "clock.override expects a text, got
// 5".
std::string expected(SettingType type) {
  switch (type) {
    case SettingType::Text:
      return "expects a text";
    case SettingType::Int:
      return "expects a whole number";
    case SettingType::Float:
      return "expects a number";
    case SettingType::Bool:
      return "expects true or false";
  }
  return "";
}

// Takes HOME first, then the user's entry in the password database, then the current folder. An
// empty HOME counts as unset, so the result is not an empty path.
std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

// Fills a Settings from the table, the file and the overrides.
struct SettingsLoader {
  Settings settings;
  std::string sourceName;
  std::vector<bool> seenInFile = std::vector<bool>(table().size(), false);

  // A template because toml++ gives both keys and values a source position but through different
  // types. Unknown keys are reported at the key and bad values at the value.
  template <typename Sourced>
  std::string where(const Sourced& item) const {
    const toml::source_position pos = item.source().begin;
    return sourceName + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": ";
  }

  // Goes down the tables and joins their names with dots, so the table [clock] with the entry
  // `override` becomes "clock.override". The first problem stops the walk and is passed up through
  // the levels. Values stored before it stay in the loader, which the caller then discards.
  std::string walk(const toml::table& tbl, const std::string& prefix) {
    for (auto&& [k, node] : tbl) {
      const std::string key = prefix + std::string(k.str());
      const int index = indexOf(key);
      // The full name is looked up before the node is tried as a table. A table written where a
      // known key expects a value therefore ends in a type error and is not searched for keys.
      if (index < 0) {
        if (const toml::table* sub = node.as_table()) {
          if (std::string error = walk(*sub, key + "."); !error.empty()) return error;
          continue;
        }
        return where(k) + unknownKey(key);
      }
      const KeyDef& def = table()[static_cast<size_t>(index)];
      // The parser refuses plain duplicates, but two spellings can join to one name: a quoted
      // "clock.override" at the top and `override` under [clock] are different keys to TOML and
      // the same setting here.
      if (seenInFile[static_cast<size_t>(index)]) return where(node) + key + " is set twice";
      seenInFile[static_cast<size_t>(index)] = true;
      std::optional<SettingValue> value = fromNode(def, node);
      if (!value) {
        const toml::date_time* dt = node.as_date_time() ? &node.as_date_time()->get() : nullptr;
        const std::string must = dt && dt->offset && def.check == checkLocalDateTime
                                     ? "must be a local date-time without an offset"
                                     : expected(def.type);
        return where(node) + key + " " + must + ", got " + nodeText(node);
      }
      // The value has the key's type by now, so validate() can choose its rule from the type
      // alone. Storing comes after this, and a refused value does not reach the settings.
      if (std::string problem = validate(def, *value); !problem.empty()) {
        return where(node) + key + " " + problem + ", got " + nodeText(node);
      }
      settings.values_[static_cast<size_t>(index)] = std::move(*value);
      settings.sources_[static_cast<size_t>(index)] = SettingSource::File;
    }
    return {};
  }

  // The order of the steps matters: the dot count must come before toml::parse, because the parser
  // itself goes one level deeper per key part. An empty text parses to an empty table and changes
  // nothing.
  std::string parseFile(std::string_view toml) {
    // readSettingsFile() has its own limit, but text given to Settings::parse() does not pass
    // through it.
    if (toml.size() > kMaxFileBytes) return sourceName + ": is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    if (const size_t line = lineWithTooManyDots(toml); line != 0) {
      return sourceName + ":" + std::to_string(line) + ": more than " + std::to_string(kMaxDotsPerLine) +
             " dots in one line (no key has that many parts)";
    }
    toml::table root;
    try {
      root = toml::parse(toml, sourceName);
    } catch (const toml::parse_error& e) {
      const toml::source_position pos = e.source().begin;
      return sourceName + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) +
             ": malformed TOML: " + oneLine(e.description(), 200);
    }
    return walk(root, "");
  }

  std::string applyOverride(std::string_view text) {
    const std::string label = "--set " + oneLine(text, kShortValueBytes) + ": ";
    const size_t eq = text.find('=');
    if (eq == text.npos) return label + "expected key=value";
    const std::string_view key = text.substr(0, eq);
    const std::string_view raw = text.substr(eq + 1);
    const int index = indexOf(key);
    if (index < 0) return label + unknownKey(key);
    const KeyDef& def = table()[static_cast<size_t>(index)];
    std::optional<SettingValue> value = fromText(def.type, raw);
    if (!value) return label + std::string(key) + " " + expected(def.type) + ", got " + quoteText(raw);
    if (std::string problem = validate(def, *value); !problem.empty()) {
      return label + std::string(key) + " " + problem + ", got " + quoteText(raw);
    }
    // There is no test for repeats here, unlike in the file: a later override of the same key
    // replaces an earlier one.
    settings.values_[static_cast<size_t>(index)] = std::move(*value);
    settings.sources_[static_cast<size_t>(index)] = SettingSource::Override;
    return {};
  }

  std::string applyOverrides(const std::vector<std::string>& overrides) {
    for (const std::string& o : overrides) {
      if (std::string error = applyOverride(o); !error.empty()) return error;
    }
    return {};
  }
};

std::string_view settingTypeName(SettingType type) {
  switch (type) {
    case SettingType::Text:
      return "text";
    case SettingType::Int:
      return "int";
    case SettingType::Float:
      return "float";
    case SettingType::Bool:
      return "bool";
  }
  return "?";
}

// Gives a text as it is, without the quotes that error messages put around it. The last line
// relies on bool being the one alternative left after the three tests.
std::string settingValueText(const SettingValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) return doubleText(*d);
  return std::get<bool>(value) ? "true" : "false";
}

// Fills both lists in table order, which is what makes an index from indexOf() valid for them. The
// loader starts from such an object, so keys that are not mentioned keep their defaults.
Settings::Settings() {
  for (const KeyDef& def : table()) {
    values_.push_back(def.defaultValue);
    sources_.push_back(SettingSource::Default);
  }
}

Settings::LoadResult Settings::parse(std::string_view toml, std::string_view sourceName,
                                     const std::vector<std::string>& overrides) {
  SettingsLoader loader;
  loader.sourceName = std::string(sourceName);
  std::string error = loader.parseFile(toml);
  // Overrides are tried only when the file was accepted, and they must come after it to win over
  // its values.
  if (error.empty()) error = loader.applyOverrides(overrides);
  if (!error.empty()) return {std::nullopt, std::move(error)};
  return {std::move(loader.settings), {}};
}

Settings::LoadResult Settings::load(const std::filesystem::path& file, const std::vector<std::string>& overrides) {
  namespace fs = std::filesystem;
  SettingsLoader loader;
  loader.sourceName = file.string();
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  std::string error;
  // This test comes before the one on ec, because status() may set ec for a missing file as well
  // and that would turn a normal start into an error.
  if (status.type() == fs::file_type::not_found) {
    // No file: every key keeps its default.
  } else if (ec) {
    error = file.string() + ": cannot read: " + ec.message();
  } else {
    std::string text;
    error = readSettingsFile(file, text);
    if (error.empty()) error = loader.parseFile(text);
  }
  // Overrides also apply when there is no file, on top of the defaults.
  if (error.empty()) error = loader.applyOverrides(overrides);
  if (!error.empty()) return {std::nullopt, std::move(error)};
  // The path is recorded even when the file does not exist, but not when the load fails.
  loader.settings.file_ = file;
  return {std::move(loader.settings), {}};
}

// Asking for a key with the wrong type is treated like asking for an unknown one: an error is
// logged and null comes back. The type test is also what lets the getters use std::get, which
// throws when the variant holds something else.
const SettingValue* Settings::find(std::string_view key, SettingType type) const {
  const int index = indexOf(key);
  if (index < 0 || table()[static_cast<size_t>(index)].type != type) {
    logError("settings: no " + std::string(settingTypeName(type)) + " setting named " + std::string(key));
    return nullptr;
  }
  return &values_[static_cast<size_t>(index)];
}

// The getters do not pass a failed lookup on to the caller: this one gives an empty text, the
// others 0, 0.0 or false.
std::string Settings::getText(std::string_view key) const {
  const SettingValue* v = find(key, SettingType::Text);
  return v ? std::get<std::string>(*v) : std::string();
}

int32_t Settings::getInt(std::string_view key) const {
  const SettingValue* v = find(key, SettingType::Int);
  return v ? std::get<int32_t>(*v) : 0;
}

float Settings::getFloat(std::string_view key) const {
  const SettingValue* v = find(key, SettingType::Float);
  // Values are kept as double and narrowed on reading, so the range was checked at full precision.
  return v ? static_cast<float>(std::get<double>(*v)) : 0.0f;
}

bool Settings::getBool(std::string_view key) const {
  const SettingValue* v = find(key, SettingType::Bool);
  return v ? std::get<bool>(*v) : false;
}

std::vector<SettingEntry> Settings::list() const {
  std::vector<SettingEntry> out;
  const std::vector<KeyDef>& t = table();
  for (size_t i = 0; i < t.size(); ++i) {
    out.push_back(SettingEntry{t[i].key, t[i].type, values_[i], t[i].defaultValue, sources_[i], t[i].doc});
  }
  return out;
}

namespace {
// Made on first use with the defaults, so current() works before anything has been loaded.
Settings& currentSettings() {
  static Settings s;
  return s;
}
}  // namespace

const Settings& Settings::current() { return currentSettings(); }
// Assigns into the one shared object, so a reference taken from current() earlier shows the new
// values afterwards.
void Settings::setCurrent(Settings settings) { currentSettings() = std::move(settings); }

std::filesystem::path defaultSettingsPath() {
  // XDG asks to ignore relative values.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative variable falls back to .config in the home folder. With "/tmp/x"
  // the base is /tmp/x itself, with "x" it is not used.
  const std::filesystem::path base = xdg && *xdg == '/' ? std::filesystem::path(xdg) : homeFolder() / ".config";
  return base / "quorvane" / "settings.toml";
}

}  // namespace engine
