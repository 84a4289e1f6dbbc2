// Clips made in code: tones, noise and a gunshot-like burst.
#include "platform/engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "platform/engine/base/file_cache.h"
#include "platform/engine/base/random.h"
#include "synth_source_salt.h"

namespace engine::audio {
namespace {

// Synthesises mono 16-bit clips from recipe structs. Each public function clamps the rate, hashes
// the recipe's fields and calls shared(), which returns a kept clip or creates a deferred one that
// holds a maker function. The maker works from its own copy of the recipe. The frame count is
// computed once for the clip and again in the maker, so both must use the same helper to agree.
// The makers draw noise from a generator seeded by the recipe, so equal fields give equal samples.
constexpr float kMaxSeconds = 60.0f;

int rateOf(int sampleRate) { return std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate); }

// Non-finite lengths count as 0, and the result is at least 1, so the makers can divide by the
// length and index the buffer. For example, 0.2 s at 22050 Hz gives 4410 frames.
size_t frameCount(float seconds, int rate) {
  const float s = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, kMaxSeconds) : 0.0f;
  return std::max<size_t>(1, static_cast<size_t>(std::lround(static_cast<double>(s) * rate)));
}

// std::clamp would pass a NaN through, hence the test first. Infinity also becomes 0, not 1.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Scaling by 32767 keeps both ends inside int16_t: -1 becomes -32767 and 0.5 becomes 16384.
int16_t toPcm(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// The samples depend on the recipe's kind, its fields (not its name) and this file's code.
ContentHash recipeHash(std::string_view kind) {
  ContentHash h;
  // The kind separates recipes of different types whose field values are the same, since they all
  // share one cache.
  h.value(kSynthSourceSalt).text(kind);
  return h;
}

// Scenes ask for the same recipes every time they are built: one clip per recipe and name for the process,
// its samples made when first played (or read from the file cache under `samplesKey`).
ClipPtr shared(uint64_t samplesKey, const std::string& name, int rate, size_t frames, Clip::Maker make) {
  static std::mutex mutex;
  static std::unordered_map<uint64_t, ClipPtr> clips;
  constexpr size_t kMaxClips = 256;  // recipes made in a loop (tests, tools) must not pile up
  // The name is part of the clip's key but not of samplesKey: two names for one recipe give two
  // clips with the same samples key.
  const uint64_t key = ContentHash().value(samplesKey).text(name).digest();
  // Lookup and insertion happen under one lock, so two threads asking for the same recipe get the
  // same clip.
  std::lock_guard lock(mutex);
  if (const auto it = clips.find(key); it != clips.end()) return it->second;
  // This drops the cache's own references only. A clip still held elsewhere lives on, but the next
  // request for its recipe creates a second one.
  if (clips.size() >= kMaxClips) clips.clear();
  ClipPtr clip = Clip::deferred(name, 1, rate, static_cast<int64_t>(frames), samplesKey, std::move(make));
  clips.emplace(key, clip);
  return clip;
}

std::vector<int16_t> makeTone(const ToneDef& def) {
  const int rate = rateOf(def.sampleRate);
  const size_t n = frameCount(def.seconds, rate);
  const double freq = std::clamp(static_cast<double>(def.frequency), 20.0, rate / 2.0);
  const float amp = clamp01(def.amplitude);
  // The fade length in frames, at most half the tone so that the two ramps cannot overlap. The
  // defaults, 0.005 s at 44100 Hz, give 220.5 frames.
  const double fade = std::clamp(static_cast<double>(def.fadeSeconds), 0.0, n / (2.0 * rate)) * rate;
  std::vector<int16_t> samples(n);
  for (size_t i = 0; i < n; ++i) {
    // Computed from the frame index and not summed up, so rounding errors do not build up over a
    // long tone.
    const double phase = std::fmod(freq * static_cast<double>(i) / rate, 1.0);
    double v = 0.0;
    switch (def.waveform) {
      case Waveform::Sine:
        v = std::sin(2.0 * std::numbers::pi * phase);
        break;
      case Waveform::Square:
        v = phase < 0.5 ? 1.0 : -1.0;
        break;
      case Waveform::Triangle:
        // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back.
        v = 1.0 - 4.0 * std::abs(phase - 0.5);
        break;
      case Waveform::Sawtooth:
        v = 2.0 * phase - 1.0;
        break;
    }
    double gain = 1.0;
    if (fade > 0.0) {
      const double fromEnd = static_cast<double>(n - 1 - i);
      // With a fade, the first and the last sample both get gain 0, so the tone starts and ends in
      // silence.
      gain = std::min({1.0, static_cast<double>(i) / fade, fromEnd / fade});
    }
    samples[i] = toPcm(static_cast<float>(v * gain * amp));
  }
  return samples;
}

std::vector<int16_t> makeNoise(const NoiseDef& def) {
  const int rate = rateOf(def.sampleRate);
  const size_t n = frameCount(def.seconds, rate);
  const float amp = clamp01(def.amplitude);
  Random rng(def.seed);
  std::vector<int16_t> samples(n);
  for (auto& s : samples) s = toPcm((rng.value() * 2.0f - 1.0f) * amp);
  return samples;
}

// Mixes a filtered noise crack with a falling sine thump in floats, then normalises the result.
// The peak is known only after the loop, so conversion to PCM needs a second pass.
std::vector<int16_t> makeGunshot(const GunshotDef& def) {
  const int rate = rateOf(def.sampleRate);
  const size_t n = frameCount(def.seconds, rate);
  const float amp = clamp01(def.amplitude);
  const double decay = std::clamp(static_cast<double>(def.decayPerSecond), 1.0, 200.0);
  const double thump = std::clamp(static_cast<double>(def.thumpHz), 20.0, 1000.0);
  const double total = static_cast<double>(n) / rate;
  Random rng(def.seed);
  std::vector<float> mix(n);
  double lowPassed = 0.0;
  double thumpPhase = 0.0;
  float peak = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double white = rng.value() * 2.0 - 1.0;
    // A one-pole low-pass whose cut-off closes as the burst decays gives the tail its dull roar.
    const double k = 0.05 + 0.9 * std::exp(-t * decay * 0.5);
    // k falls from 0.95 at the start towards 0.05. Near 1 the filter follows the noise closely;
    // near 0 it hardly moves, which leaves only the low frequencies.
    lowPassed += k * (white - lowPassed);
    const double crack = lowPassed * std::exp(-t * decay);
    const double freq = thump * (1.0 - 0.5 * t / total);
    // The phase is summed step by step because the frequency changes; multiplying the current
    // frequency by t would bend the pitch wrongly.
    thumpPhase += freq / rate;
    // The thump decays at 0.4 of the crack's rate and so outlasts it. With a decay of 16, after
    // 0.1 s the crack's envelope is at about 0.20 and the thump's at 0.53.
    const double body = std::sin(2.0 * std::numbers::pi * thumpPhase) * std::exp(-t * decay * 0.4);
    const double attack = std::min(1.0, t * rate / 32.0);  // 32-sample ramp against a click
    const double tail = std::min(1.0, (total - t) * rate / 64.0);
    mix[i] = static_cast<float>((0.75 * crack + 0.5 * body) * attack * tail);
    peak = std::max(peak, std::abs(mix[i]));
  }
  std::vector<int16_t> samples(n);
  // The loudest sample lands on the requested amplitude, whatever the seed. A silent mix, such as
  // a single frame at attack 0, would otherwise divide by zero.
  const float scale = peak > 0.0f ? amp / peak : 0.0f;
  for (size_t i = 0; i < n; ++i) samples[i] = toPcm(mix[i] * scale);
  return samples;
}

// The clip lasts until its last layer ends.
size_t layersFrameCount(const LayeredDef& def, int rate) {
  // A layer starting at 0.5 s and lasting 0.25 s ends at 0.75 s, which is 6000 frames at 8000 Hz.
  // The limits here must match those in makeLayers(), or layers would be cut short or followed by
  // silence.
  double end = 0.0;
  for (const LayerDef& l : def.layers) {
    const double start = std::isfinite(l.start) ? std::clamp(static_cast<double>(l.start), 0.0, 10.0) : 0.0;
    const double len = std::isfinite(l.seconds) ? std::clamp(static_cast<double>(l.seconds), 0.0, 10.0) : 0.0;
    end = std::max(end, start + len);
  }
  return frameCount(static_cast<float>(end), rate);
}

// Renders the layers one after another into a shared float buffer, where sums above 1 do no harm,
// and scales and converts once at the end. Filter, phase and generator start afresh for each
// layer.
std::vector<int16_t> makeLayers(const LayeredDef& def) {
  const int rate = rateOf(def.sampleRate);
  const double nyquist = rate / 2.0;
  const size_t n = layersFrameCount(def, rate);
  std::vector<float> mix(n, 0.0f);
  const auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  for (const LayerDef& l : def.layers) {
    const double start = std::clamp(static_cast<double>(finite(l.start, 0.0f)), 0.0, 10.0);
    const double len = std::clamp(static_cast<double>(finite(l.seconds, 0.0f)), 0.0, 10.0);
    // A zero length would make the divisions by len and fade below undefined.
    if (len <= 0.0) continue;
    const size_t first = static_cast<size_t>(std::lround(start * rate));
    // Start and length are rounded separately and may add up to one frame too many. At 22050 Hz, a
    // start and a length of 0.25 s each round to 5513, but the clip has 11025 frames, so 5512 are
    // rendered. The inner min keeps the unsigned subtraction from wrapping.
    const size_t count = std::min(n - std::min(n, first), static_cast<size_t>(std::lround(len * rate)));
    const bool noise = l.wave == LayerWave::Noise;
    const double lo = noise ? 0.0 : 20.0;
    const double from = std::clamp(static_cast<double>(finite(l.fromHz, 440.0f)), lo, nyquist);
    const double to = std::clamp(static_cast<double>(finite(l.toHz, 440.0f)), lo, nyquist);
    // Read only in the noise branch: when both cut-offs are 0, k stays 1 and the noise passes
    // unfiltered.
    const bool filtered = !noise || from > 0.0 || to > 0.0;
    const double amp = clamp01(l.amplitude);
    const double attack = std::clamp(static_cast<double>(finite(l.attack, 0.0f)), 0.0, len);
    const double decay = std::clamp(static_cast<double>(finite(l.decay, 0.0f)), 0.0, 500.0);
    const double cutoff = std::clamp(static_cast<double>(finite(l.lowpassHz, 0.0f)), 0.0, nyquist);
    const double vibRate = std::clamp(static_cast<double>(finite(l.vibratoHz, 0.0f)), 0.0, 40.0);
    const double vibDepth = std::clamp(static_cast<double>(finite(l.vibratoDepth, 0.0f)), 0.0, 12.0);
    // A layer shorter than 10 ms fades over its second half instead.
    const double fade = std::min(0.005, len / 2.0);
    Random rng(l.seed);
    double phase = 0.0;
    double f1 = 0.0;  // two one-pole low-passes in a row: a softer slope than one
    double f2 = 0.0;
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / rate;
      // Progress through the glide. Half way from 440 to 110 Hz the exponential form gives 220 Hz,
      // so equal times cover equal musical intervals.
      const double u = t / len;
      // Exponential glide; a glide to or from 0 (unfiltered noise) is linear instead.
      const double hz = from > 0.0 && to > 0.0 ? from * std::pow(to / from, u) : from + (to - from) * u;
      double v = 0.0;
      double k = 1.0;
      if (noise) {
        v = rng.value() * 2.0 - 1.0;
        // The coefficient of a one-pole low-pass: 1000 Hz at 22050 Hz gives about 0.25. The 10 Hz
        // floor keeps the filter moving when a glide reaches 0, where k would be 0.
        if (filtered) k = 1.0 - std::exp(-2.0 * std::numbers::pi * std::max(hz, 10.0) / rate);
      } else {
        // Vibrato is a factor on the pitch, so it swings equally far up and down in semitones: a
        // depth of 12 ranges from half to double the frequency.
        const double vib =
            vibDepth > 0.0 ? std::pow(2.0, vibDepth / 12.0 * std::sin(2.0 * std::numbers::pi * vibRate * t)) : 1.0;
        // Adding up the phase keeps the wave continuous while the pitch changes, and fmod keeps it
        // below 1, as the wave shapes below expect.
        phase = std::fmod(phase + hz * vib / rate, 1.0);
        switch (l.wave) {
          case LayerWave::Square:
            v = phase < 0.5 ? 1.0 : -1.0;
            break;
          case LayerWave::Triangle:
            v = 1.0 - 4.0 * std::abs(phase - 0.5);
            break;
          case LayerWave::Sawtooth:
            v = 2.0 * phase - 1.0;
            break;
          default:
            v = std::sin(2.0 * std::numbers::pi * phase);
            break;
        }
        if (cutoff > 0.0) k = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate);
      }
      // Both stages use the same k. With k at 1 they would change nothing, so they are skipped.
      if (k < 1.0) {
        f1 += k * (v - f1);
        f2 += k * (f1 - f2);
        v = f2;
      }
      // The decay is measured from the end of the attack, where both parts equal 1, so the level
      // does not jump. An attack of 0 never reaches the division.
      double env = attack > 0.0 && t < attack ? t / attack : std::exp(-decay * (t - attack));
      // Stays positive: rounding the count puts the last frame at least half a frame before len.
      env *= std::min(1.0, (len - t) / fade);
      mix[first + i] += static_cast<float>(v * env * amp);
    }
  }
  float peak = 0.0f;
  for (float v : mix) peak = std::max(peak, std::abs(v));
  // Unlike the gunshot, a quiet mix keeps its level. A peak of 1.4 is scaled by 0.7 to 0.98.
  const float scale = peak > 0.98f ? 0.98f / peak : 1.0f;
  std::vector<int16_t> samples(n);
  for (size_t i = 0; i < n; ++i) samples[i] = toPcm(mix[i] * scale);
  return samples;
}

}  // namespace

ClipPtr synthTone(const ToneDef& def) {
  const int rate = rateOf(def.sampleRate);
  ContentHash h = recipeHash("tone");
  // Each field that shapes the samples has to be hashed, or two different tones would share one
  // clip. The rate goes in after clamping, so rates beyond the same limit count as equal.
  h.value(def.frequency).value(def.seconds).value(def.amplitude).value(def.waveform).value(def.fadeSeconds);
  h.value(rate);
  // The recipe is captured by value because the maker may run after the caller's def is gone.
  return shared(h.digest(), def.name, rate, frameCount(def.seconds, rate), [def] { return makeTone(def); });
}

ClipPtr synthNoise(const NoiseDef& def) {
  const int rate = rateOf(def.sampleRate);
  ContentHash h = recipeHash("noise");
  h.value(def.seconds).value(def.amplitude).value(def.seed).value(rate);
  return shared(h.digest(), def.name, rate, frameCount(def.seconds, rate), [def] { return makeNoise(def); });
}

ClipPtr synthGunshot(const GunshotDef& def) {
  const int rate = rateOf(def.sampleRate);
  ContentHash h = recipeHash("gunshot");
  h.value(def.seconds).value(def.amplitude).value(def.decayPerSecond).value(def.thumpHz).value(def.seed).value(rate);
  return shared(h.digest(), def.name, rate, frameCount(def.seconds, rate), [def] { return makeGunshot(def); });
}

ClipPtr synthLayers(const LayeredDef& def) {
  const int rate = rateOf(def.sampleRate);
  ContentHash h = recipeHash("layers");
  h.value(rate).value(def.layers.size());
  for (const LayerDef& l : def.layers) {
    // A field added to LayerDef must join this list and makeLayers() together. The layers are
    // hashed in order, so the same layers in another order make another key.
    h.value(l.wave).value(l.start).value(l.seconds).value(l.fromHz).value(l.toHz).value(l.amplitude);
    h.value(l.attack).value(l.decay).value(l.lowpassHz).value(l.vibratoHz).value(l.vibratoDepth).value(l.seed);
  }
  return shared(h.digest(), def.name, rate, layersFrameCount(def, rate), [def] { return makeLayers(def); });
}

}  // namespace engine::audio
