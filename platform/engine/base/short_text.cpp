// Quoting and cutting bad values for one-line error messages.
#include "platform/engine/base/short_text.h"

#include <cstdio>

namespace engine {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

void appendEscaped(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  out += buf;
}

// The largest cut at or below `limit` that does not fall inside a UTF-8 sequence.
size_t utf8Cut(std::string_view text, size_t limit) {
  if (limit >= text.size()) return text.size();
  size_t cut = limit;
  // Continuation bytes are 10xxxxxx; back up to the lead byte of the sequence that straddles the cut.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80 && limit - cut < 4) --cut;
  return cut;
}

}  // namespace

std::string quotedShort(std::string_view text, size_t maxBytes) {
  const size_t cut = utf8Cut(text, maxBytes);
  std::string out = "\"";
  for (size_t i = 0; i < cut; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (isControl(c)) {
      appendEscaped(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (cut < text.size()) return out + "...\" (" + std::to_string(text.size()) + " bytes)";
  return out + "\"";
}

std::string oneLine(std::string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string piece;
    size_t len = 1;
    if (isControl(c)) {
      appendEscaped(piece, c);
    } else {
      // A UTF-8 sequence goes whole or not at all (only its continuation bytes count as part of it).
      const size_t want = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
      while (len < want && i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xc0) == 0x80) ++len;
      piece.assign(text.substr(i, len));
    }
    if (out.size() + piece.size() > maxBytes) return out + "...";
    out += piece;
    i += len;
  }
  return out;
}

}  // namespace engine
