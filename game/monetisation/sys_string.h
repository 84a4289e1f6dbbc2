// The text format of "sysString", the timed reward's reference moment: the decimal text of a signed
// 64-bit value whose low 62 bits count 100 ns ticks of UTC since 0001-01-01 00:00 (a negative count
// wrapped by adding 2^62) and whose bit 63 marks a moment taken from the local clock.
//
// The codec is split into pure functions (text in, result out, no clock and no time zone), which a
// fuzzer can drive, and the two conversions to and from the local clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/base/date_time.h"

namespace game::sysstring {

inline constexpr uint64_t kLocalBit = uint64_t{1} << 63;
inline constexpr uint64_t kUtcKindBit = uint64_t{1} << 62;
inline constexpr uint64_t kTicksMask = kUtcKindBit - 1;  // the low 62 bits
inline constexpr int64_t kTicksCeiling = int64_t{1} << 62;

enum class Kind { Unspecified, Utc, Local };

// What a stored value says, before any time-zone rule is applied.
struct Stamp {
  // Local: UTC ticks since 0001-01-01, negative by less than a day for the first hours of the year 1
  // east of Greenwich. Utc and Unspecified: the tick count as stored.
  int64_t ticks = 0;
  Kind kind = Kind::Local;
  bool operator==(const Stamp&) const = default;
};

// --- Pure ---

// The stored value for a local-clock moment whose UTC tick count is `utcTicks` (which may be slightly
// negative, and at most 2^62 - 1).
int64_t encodeLocalValue(int64_t utcTicks);
// Optional minus sign and 1 to 19 digits, nothing else, within the signed 64-bit range.
std::optional<int64_t> parseValue(std::string_view text);
// Masks the tick bits and, for a local moment, unwraps a count within one day below 2^62.
Stamp decodeValue(int64_t value);
// parseValue then decodeValue; `error` (when given) says why the text is refused.
std::optional<Stamp> parse(std::string_view text, std::string* error = nullptr);
std::string format(int64_t value);

// --- With the system's time-zone rules ---

// The "sysString" text of a moment read from the local clock.
std::string encodeLocalMoment(engine::LocalTime local);
// The local moment that a "sysString" text stands for: a local stamp goes back to local time by the
// time-zone rules in force at its UTC moment. Empty (with `error`) when the text does not parse, or the
// moment falls outside the years 1 to 9999.
std::optional<engine::LocalTime> decodeToLocal(std::string_view text, std::string* error = nullptr);

}  // namespace game::sysstring
