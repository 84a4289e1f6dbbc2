// A sound clip: 16-bit PCM samples in memory, made at once or when first needed.
#include "platform/engine/audio/clip.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/base/file_cache.h"
#include "platform/engine/base/log.h"

namespace engine::audio {
namespace {

// Holds a clip's samples, given at construction or produced by a maker on first access. samples()
// is the gate: it runs make() once, which reads the file cache or calls the maker and then stores
// the result. Channels, rate and frame count are known from the start, so a deferred clip can be
// asked about its size without being made. Each clip takes its id from this atomic counter, so
// clips may be created on several threads.
std::atomic<uint64_t> gNextClipId{1};
constexpr std::string_view kCacheKind = "sounds";

int clampChannels(int channels) { return std::clamp(channels, 1, 2); }
int clampRate(int rate) { return std::clamp(rate, kMinSampleRate, kMaxSampleRate); }

// Reports and carries on: the constructors have already stored the clamped values.
void reportClamped(const std::string& name, int channels, int rate) {
  if (clampChannels(channels) == channels && clampRate(rate) == rate) return;
  logError("audio: clip '" + name + "' has " + std::to_string(channels) + " channels at " + std::to_string(rate) +
           " Hz; using " + std::to_string(clampChannels(channels)) + " at " + std::to_string(clampRate(rate)));
}

}  // namespace

Clip::Clip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      channels_(clampChannels(channels)),
      sampleRate_(clampRate(sampleRate)),
      frames_(0),
      id_(gNextClipId.fetch_add(1)),
      samples_(std::move(samples)) {
  // Uses name_, because the name parameter has been moved from by now.
  reportClamped(name_, channels, sampleRate);
  // Drops an incomplete last frame: 5 stereo samples become 4, giving 2 frames.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
  frames_ = static_cast<int64_t>(samples_.size()) / channels_;
}

Clip::Clip(Deferred, std::string name, int channels, int sampleRate, int64_t frames, uint64_t cacheKey, Maker make)
    : name_(std::move(name)),
      channels_(clampChannels(channels)),
      sampleRate_(clampRate(sampleRate)),
      frames_(std::max<int64_t>(0, frames)),
      id_(gNextClipId.fetch_add(1)),
      cacheKey_(cacheKey),
      made_(false),
      maker_(std::move(make)) {
  reportClamped(name_, channels, sampleRate);
}

ClipPtr Clip::deferred(std::string name, int channels, int sampleRate, int64_t frames, uint64_t cacheKey, Maker make) {
  // Without a maker the clip is empty, with 0 frames whatever frame count was asked for.
  if (!make) return std::make_shared<const Clip>(std::move(name), channels, sampleRate, std::vector<int16_t>{});
  return std::shared_ptr<const Clip>(
      new Clip(Deferred{}, std::move(name), channels, sampleRate, frames, cacheKey, std::move(make)));
}

// The acquire load pairs with the release store, so a thread that sees made_ also sees the
// finished samples. call_once makes competing first callers wait for one maker, and lets a later
// call try again if it threw. Clearing maker_ frees whatever it captured.
const std::vector<int16_t>& Clip::samples() const {
  if (!made_.load(std::memory_order_acquire)) {
    std::call_once(once_, [this] {
      make();
      maker_ = nullptr;
      made_.store(true, std::memory_order_release);
    });
  }
  return samples_;
}

void Clip::make() const {
  const size_t count = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
  const FileCache& cache = FileCache::process();
  if (cacheKey_ != 0) {
    // An entry of another size counts as a miss and is made anew. A key of 0 skips the cache
    // altogether.
    if (std::optional<std::vector<uint8_t>> bytes = cache.read(kCacheKind, cacheKey_);
        bytes && bytes->size() == count * 2) {
      samples_.resize(count);
      // Low byte first: fe ff joins to 0xfffe, which is -2 as a signed sample.
      for (size_t i = 0; i < count; ++i)
        samples_[i] = static_cast<int16_t>(static_cast<uint16_t>((*bytes)[2 * i] | (*bytes)[2 * i + 1] << 8));
      return;
    }
  }
  samples_ = maker_();
  // Cuts or pads the maker's result with silence, so the data matches the frame count announced at
  // construction.
  samples_.resize(count, 0);
  if (cacheKey_ != 0 && cache.enabled()) {
    std::vector<uint8_t> bytes(count * 2);  // little-endian, as a WAV file holds them
    for (size_t i = 0; i < count; ++i) {
      // Splitting the unsigned form keeps the bit pattern of negative samples, so the read loop
      // above restores them exactly.
      const auto v = static_cast<uint16_t>(samples_[i]);
      bytes[2 * i] = static_cast<uint8_t>(v & 0xff);
      bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    cache.write(kCacheKind, cacheKey_, bytes);
  }
}

}  // namespace engine::audio
