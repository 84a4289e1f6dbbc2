// The seeded generator: same seed, same sequence; ranges stay inside their bounds.
#include "platform/engine/base/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, SameSeedRepeatsAndOtherSeedDiffers) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.next();
    EXPECT_EQ(x, b.next());
    differs = differs || x != c.next();
  }
  EXPECT_TRUE(differs);
}

TEST(Random, RangesStayInBounds) {
  engine::Random r(7);
  int seen[6] = {};
  for (int i = 0; i < 6000; ++i) {
    const int k = r.range(0, 6);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 6);
    ++seen[k];
    const float f = r.range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
  for (int n : seen) EXPECT_GT(n, 800);  // each of six outcomes near 1000
  EXPECT_EQ(r.range(5, 5), 5);
}

}  // namespace
