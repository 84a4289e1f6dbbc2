// Per-frame samples (time and draw calls) and their summary: mean, percentiles, worst.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct FrameSamples {
  std::vector<float> frameMs;  // work time of each frame (the frame-rate cap's sleep excluded), ms
  std::vector<int> drawCalls;  // GL draw calls of each frame; empty for headless runs

  void add(float ms, int draws = -1) {
    frameMs.push_back(ms);
    if (draws >= 0) drawCalls.push_back(draws);
  }
};

struct FrameStatsSummary {
  size_t frames = 0;
  double meanMs = 0.0, p50Ms = 0.0, p95Ms = 0.0, p99Ms = 0.0, maxMs = 0.0;
  double meanDrawCalls = 0.0;
  int maxDrawCalls = 0;
  bool hasDrawCalls = false;
};

// Percentiles by the nearest rank over the samples; all zero without samples.
FrameStatsSummary summarise(const FrameSamples& samples);
// One line for a terminal: "frames 812  frame ms: mean 9.1  p50 8.7  p95 12.0  p99 15.2  max 31.0  draw calls:
// mean 61.3  max 74".
std::string formatStats(const FrameStatsSummary& s);

}  // namespace engine
