// A sound clip: 16-bit PCM samples in memory, shared by every voice that plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;

class Clip {
 public:
  // `samples` are interleaved frames of `channels` (1 or 2) at `sampleRate` Hz. Out-of-range
  // channel counts or rates are clamped with an error line; a partial last frame is dropped.
  Clip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
  // Playback length in seconds at pitch 1.
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  // Unique for the process; lets a device cache its buffer without keeping the clip alive.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<int16_t> samples_;
  uint64_t id_;
};

using ClipPtr = std::shared_ptr<const Clip>;

}  // namespace engine::audio
