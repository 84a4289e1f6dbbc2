// What a fuzz target asserts: a broken promise stops the run with a message (libFuzzer then saves the input).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qvfuzz {

inline void check(bool ok, const char* what, std::string_view detail = {}) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n%.*s\n", what,
               static_cast<int>(detail.size() > 2000 ? 2000 : detail.size()), detail.data());
  std::abort();
}

// An error meant for the player: one line, short enough to read.
inline void checkOneShortLine(std::string_view error, size_t maxBytes, const char* what) {
  check(!error.empty(), what, "empty error");
  check(error.find('\n') == std::string_view::npos, what, error);
  check(error.size() <= maxBytes, what, error);
}

}  // namespace qvfuzz
