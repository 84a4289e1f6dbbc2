// Per-frame cost of the audio device (moving 3D voices over OpenAL Soft's null output) and WAV decoding.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/audio/device.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/audio/wav.h"

namespace {

using namespace engine::audio;

// N looping 3D sources circling the listener, as a frame of a busy fight would update them.
void BM_DeviceFrame(benchmark::State& state) {
  DeviceDef def;
  def.headless = true;
  def.maxVoices = 64;
  Device dev(def);
  const ClipPtr clip = synthTone({.frequency = 220, .seconds = 1.0f});
  std::vector<SourceHandle> sources;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SourceHandle s = dev.createSource({.spatialBlend = 1.0f, .maxDistance = 30.0f, .loop = true});
    dev.play(s, clip);
    sources.push_back(s);
  }
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 40.0f;
    for (int i = 0; i < n; ++i) {
      const float a = t + static_cast<float>(i);
      dev.settings(sources[static_cast<size_t>(i)])->position = {10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)};
    }
    dev.update(1.0f / 40.0f);
  }
  state.counters["audible"] = dev.audibleVoices();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeviceFrame)->Arg(8)->Arg(64)->Arg(256);

void BM_DecodeWav(benchmark::State& state) {
  const ClipPtr clip = synthNoise({.seconds = 1.0f});
  const std::vector<uint8_t> bytes = encodeWav(*clip);
  for (auto _ : state) {
    ClipLoadResult r = decodeWav(bytes, "noise.wav");
    benchmark::DoNotOptimize(r.clip);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeWav);

}  // namespace
