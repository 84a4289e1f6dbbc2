// "sysString": 64-bit tick values with a kind in the top two bits, as text.
#include "game/monetisation/sys_string.h"

#include <charconv>

namespace game::sysstring {

int64_t encodeLocalValue(int64_t utcTicks) {
  const int64_t stored = utcTicks < 0 ? kTicksCeiling + utcTicks : utcTicks;
  return static_cast<int64_t>((static_cast<uint64_t>(stored) & kTicksMask) | kLocalBit);
}

std::optional<int64_t> parseValue(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

Stamp decodeValue(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  Stamp s;
  s.ticks = static_cast<int64_t>(bits & kTicksMask);
  if ((bits & kLocalBit) != 0) {
    s.kind = Kind::Local;
    if (s.ticks > kTicksCeiling - engine::kTicksPerDay) s.ticks -= kTicksCeiling;
  } else {
    s.kind = (bits & kUtcKindBit) != 0 ? Kind::Utc : Kind::Unspecified;
  }
  return s;
}

std::optional<Stamp> parse(std::string_view text, std::string* error) {
  const std::optional<int64_t> v = parseValue(text);
  if (!v) {
    if (error != nullptr) *error = "'" + std::string(text.substr(0, 40)) + "' is not a signed 64-bit integer";
    return std::nullopt;
  }
  return decodeValue(*v);
}

std::string format(int64_t value) { return std::to_string(value); }

std::string encodeLocalMoment(engine::LocalTime local) {
  return format(encodeLocalValue(engine::ticksSinceYear1(engine::toUtc(local))));
}

std::optional<engine::LocalTime> decodeToLocal(std::string_view text, std::string* error) {
  const std::optional<Stamp> s = parse(text, error);
  if (!s) return std::nullopt;
  int64_t ticks = s->ticks;
  if (s->kind == Kind::Local) {
    // Outside the calendar the offset of its nearest end applies, as for any UTC reading there.
    const int64_t at = ticks < 0 ? 0 : ticks > engine::kMaxCalendarTicks ? engine::kMaxCalendarTicks : ticks;
    ticks += engine::utcOffsetAt(engine::utcFromTicks(at)).count();
    // The first hours of the year 1 west of Greenwich wrap to the same time of that day.
    if (ticks < 0) ticks += engine::kTicksPerDay;
  }
  if (ticks < 0 || ticks > engine::kMaxCalendarTicks) {
    if (error != nullptr) *error = "'" + std::string(text.substr(0, 40)) + "' is a moment outside the years 1 to 9999";
    return std::nullopt;
  }
  return engine::localFromTicks(ticks);
}

}  // namespace game::sysstring
