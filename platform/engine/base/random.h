// One seeded generator for the whole game, so a headless run with a given seed repeats exactly.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next();
  // Uniform in [0, 1).
  float value();
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);

 private:
  uint64_t s_[4] = {};
};

// The process-wide generator; `quorvane --seed N` reseeds it before the first frame.
Random& random();

}  // namespace engine
