// Frame-time percentiles by the nearest rank.
#include "platform/engine/base/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

// Reduces the samples to a mean, percentiles and a maximum, which formatStats then prints on one
// line. Frame times and draw calls are handled apart, each divided by its own count, since a frame
// may have no draw-call figure.
FrameStatsSummary summarise(const FrameSamples& samples) {
  FrameStatsSummary s;
  s.frames = samples.frameMs.size();
  if (!samples.frameMs.empty()) {
    std::vector<float> sorted = samples.frameMs;
    std::sort(sorted.begin(), sorted.end());
    // With 10 samples, p = 0.50 gives rank 5, so sorted[4], and p = 0.95 rounds 9.5 up to rank 10,
    // the largest. The clamp keeps the rank within 1 to size.
    const auto rank = [&](double p) {
      const auto i = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
      return static_cast<double>(sorted[std::clamp<size_t>(i, 1, sorted.size()) - 1]);
    };
    double sum = 0.0;
    for (float v : sorted) sum += v;
    s.meanMs = sum / static_cast<double>(sorted.size());
    s.p50Ms = rank(0.50);
    s.p95Ms = rank(0.95);
    s.p99Ms = rank(0.99);
    s.maxMs = sorted.back();
  }
  if (!samples.drawCalls.empty()) {
    s.hasDrawCalls = true;
    double sum = 0.0;
    for (int d : samples.drawCalls) {
      sum += d;
      s.maxDrawCalls = std::max(s.maxDrawCalls, d);
    }
    s.meanDrawCalls = sum / static_cast<double>(samples.drawCalls.size());
  }
  return s;
}

std::string formatStats(const FrameStatsSummary& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "frames %zu  frame ms: mean %.2f  p50 %.2f  p95 %.2f  p99 %.2f  max %.2f", s.frames,
                s.meanMs, s.p50Ms, s.p95Ms, s.p99Ms, s.maxMs);
  std::string out = buf;
  if (s.hasDrawCalls) {
    std::snprintf(buf, sizeof buf, "  draw calls: mean %.1f  max %d", s.meanDrawCalls, s.maxDrawCalls);
    out += buf;
  }
  return out;
}

}  // namespace engine
