// Frame-time percentiles by the nearest rank and the draw-call summary.
#include <gtest/gtest.h>

#include "platform/engine/base/frame_stats.h"

namespace {

// Samples go in from 100 down to 1, so the percentiles come out right only if summarise orders
// them itself. The draw counts, i % 10, hold each of 0 to 9 ten times: highest 9, mean 4.5.
TEST(FrameStats, PercentilesByTheNearestRank) {
  engine::FrameSamples samples;
  for (int i = 100; i >= 1; --i) samples.add(static_cast<float>(i), i % 10);
  const engine::FrameStatsSummary s = engine::summarise(samples);
  EXPECT_EQ(s.frames, 100u);
  // Nearest rank returns a measured sample, here the 50th smallest; averaging the two middle
  // samples would give 50.5.
  EXPECT_DOUBLE_EQ(s.p50Ms, 50.0);
  EXPECT_DOUBLE_EQ(s.p95Ms, 95.0);
  EXPECT_DOUBLE_EQ(s.p99Ms, 99.0);
  EXPECT_DOUBLE_EQ(s.maxMs, 100.0);
  EXPECT_DOUBLE_EQ(s.meanMs, 50.5);
  EXPECT_TRUE(s.hasDrawCalls);
  EXPECT_EQ(s.maxDrawCalls, 9);
  EXPECT_DOUBLE_EQ(s.meanDrawCalls, 4.5);
  EXPECT_NE(engine::formatStats(s).find("p95 95.00"), std::string::npos) << engine::formatStats(s);
}

TEST(FrameStats, OneSampleAndNoSamples) {
  engine::FrameSamples one;
  one.add(7.0f);
  const engine::FrameStatsSummary s = engine::summarise(one);
  EXPECT_DOUBLE_EQ(s.p50Ms, 7.0);
  EXPECT_DOUBLE_EQ(s.p99Ms, 7.0);
  EXPECT_FALSE(s.hasDrawCalls) << "headless frames have no draw calls";
  EXPECT_EQ(engine::formatStats(s).find("draw calls"), std::string::npos);

  // Empty input must yield zeros, without a division by the frame count or a read of a last
  // sample.
  const engine::FrameStatsSummary none = engine::summarise({});
  EXPECT_EQ(none.frames, 0u);
  EXPECT_DOUBLE_EQ(none.maxMs, 0.0);
}

}  // namespace
