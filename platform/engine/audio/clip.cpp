// A sound clip: 16-bit PCM samples in memory.
#include "platform/engine/audio/clip.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/base/log.h"

namespace engine::audio {
namespace {
std::atomic<uint64_t> gNextClipId{1};
}

Clip::Clip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate)),
      samples_(std::move(samples)),
      id_(gNextClipId.fetch_add(1)) {
  if (channels_ != channels || sampleRate_ != sampleRate) {
    logError("audio: clip '" + name_ + "' has " + std::to_string(channels) + " channels at " +
             std::to_string(sampleRate) + " Hz; using " + std::to_string(channels_) + " at " +
             std::to_string(sampleRate_));
  }
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

}  // namespace engine::audio
