// A sound clip: 16-bit PCM samples in memory, shared by every voice that plays it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::audio {

inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;

class Clip;
using ClipPtr = std::shared_ptr<const Clip>;

class Clip {
 public:
  // `samples` are interleaved frames of `channels` (1 or 2) at `sampleRate` Hz. Out-of-range
  // channel counts or rates are clamped with an error line; a partial last frame is dropped.
  Clip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

  // A clip whose samples are made when they are first needed (the first play, a WAV write), so that
  // building a scene full of sounds costs nothing until one is heard. Its length is known at once.
  // With a non-zero `cacheKey` (a hash of everything the samples depend on) they are read from the
  // process's file cache (FileCache::process(), kind "sounds") when an entry is there, and stored there
  // after `make` has run. `make` must give frames × channels samples; a shorter or longer result is
  // padded with silence or cut.
  using Maker = std::function<std::vector<int16_t>()>;
  static ClipPtr deferred(std::string name, int channels, int sampleRate, int64_t frames, uint64_t cacheKey,
                          Maker make);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Makes a deferred clip's samples on the first call (from any thread; others wait).
  const std::vector<int16_t>& samples() const;
  // The samples exist (always true for a clip given its samples).
  bool made() const { return made_.load(std::memory_order_acquire); }
  int64_t frames() const { return frames_; }
  // Playback length in seconds at pitch 1.
  double length() const { return static_cast<double>(frames_) / sampleRate_; }
  // Unique for the process; lets a device cache its buffer without keeping the clip alive.
  uint64_t id() const { return id_; }

 private:
  struct Deferred {};
  Clip(Deferred, std::string name, int channels, int sampleRate, int64_t frames, uint64_t cacheKey, Maker make);
  void make() const;

  std::string name_;
  int channels_;
  int sampleRate_;
  int64_t frames_;
  uint64_t id_;
  uint64_t cacheKey_ = 0;
  mutable std::once_flag once_;
  mutable std::atomic<bool> made_{true};
  mutable Maker maker_;  // dropped once the samples exist
  mutable std::vector<int16_t> samples_;
};

}  // namespace engine::audio
