// The "sysString" codec on any text and any 64-bit value: never a crash or undefined behaviour; what parses prints
// back the same; a local moment in the calendar encodes and decodes to itself; a refusal says why, briefly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/monetisation/sys_string.h"

namespace ss = game::sysstring;

namespace {

bool decimalText(std::string_view t) {
  if (t.starts_with('-')) t.remove_prefix(1);
  if (t.empty() || t.size() > 19) return false;
  for (const char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::optional<int64_t> value = ss::parseValue(text);
  if (value) {
    qvfuzz::check(decimalText(text), "only a sign and 1 to 19 digits parse", text);
    qvfuzz::check(ss::parseValue(ss::format(*value)) == value, "a value prints and parses back", text);
  }
  std::string error;
  const std::optional<ss::Stamp> stamp = ss::parse(text, &error);
  qvfuzz::check(stamp.has_value() == value.has_value(), "parse agrees with parseValue", text);
  if (!stamp) qvfuzz::check(!error.empty() && error.size() <= 200, "a refusal says why, briefly", error);
  if (stamp) qvfuzz::check(*stamp == ss::decodeValue(*value), "parse is parseValue then decodeValue", text);

  // The same bytes as a raw 64-bit value.
  int64_t raw = 0;
  std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
  const ss::Stamp decoded = ss::decodeValue(raw);
  qvfuzz::check(decoded.ticks < ss::kTicksCeiling, "decoded ticks fit 62 bits");
  // A local moment between the first day of the year 1 and the year 10000 encodes and decodes to itself.
  constexpr int64_t kYear10000 = 3'155'378'976'000'000'000;
  const int64_t span = kYear10000 + 864'000'000'000;
  const int64_t ticks =
      static_cast<int64_t>(static_cast<uint64_t>(raw) % static_cast<uint64_t>(span)) - 863'999'999'999;
  const ss::Stamp back = ss::decodeValue(ss::encodeLocalValue(ticks));
  qvfuzz::check(back.kind == ss::Kind::Local && back.ticks == ticks, "a local moment round-trips");

  std::string localError;
  if (const std::optional<engine::LocalTime> local = ss::decodeToLocal(text, &localError)) {
    (void)ss::encodeLocalMoment(*local);
  } else {
    qvfuzz::check(!localError.empty() && localError.size() <= 200, "decodeToLocal says why, briefly", localError);
  }
  return 0;
}
