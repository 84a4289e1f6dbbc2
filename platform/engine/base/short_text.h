// Bad values in error lines: quoted, on one line, and cut to a short prefix, so a 50 MB value or one with a
// newline never turns an error into a flood or a second line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How many bytes of a bad value an error line shows by default.
inline constexpr size_t kShortValueBytes = 48;

// `text` in double quotes with `"` and `\` escaped and control bytes (and DEL) written as \xNN; longer
// texts keep their first `maxBytes` bytes (never splitting a UTF-8 sequence) followed by `..." (N bytes)`.
std::string quotedShort(std::string_view text, size_t maxBytes = kShortValueBytes);

// A message made safe for one line: line breaks, tabs and other control bytes become \xNN; the result is at
// most `maxBytes` bytes (plus "..." where it was cut), never splitting a UTF-8 sequence.
std::string oneLine(std::string_view text, size_t maxBytes = 2000);

}  // namespace engine
