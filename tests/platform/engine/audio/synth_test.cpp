// Clips made in code: their length, level and shape, and that noise is reproducible.
#include "platform/engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/engine/base/random.h"

namespace engine::audio {
namespace {

// Makes tones, noise and gunshots from short definitions and checks the resulting 16-bit samples
// by peak, energy, zero crossings and length. Peaks are compared with the amplitude times 32767,
// the largest sample value. The noise test also watches the shared random generator, which has to
// be reseeded before the clips are made for the comparison to mean anything. The last test feeds
// values far out of range and expects usable clips back.
int peakOf(const Clip& c, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  to = std::min(to, c.samples().size());
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(c.samples()[i])));
  return peak;
}

// Sums in double because two full-scale squares already overflow an int. Unlike in peakOf, the end
// isn't clamped, so the range must lie within the clip.
double energy(const Clip& c, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < to; ++i) e += static_cast<double>(c.samples()[i]) * c.samples()[i];
  return e;
}

TEST(Synth, ToneHasItsLengthLevelAndFrequency) {
  const ClipPtr tone = synthTone({.frequency = 500, .seconds = 0.2f, .amplitude = 0.5f, .sampleRate = 48000});
  EXPECT_EQ(tone->channels(), 1);
  EXPECT_EQ(tone->frames(), 9600);
  EXPECT_NEAR(tone->length(), 0.2, 1e-9);
  EXPECT_NEAR(peakOf(*tone), 0.5 * 32767, 40);
  int crossings = 0;
  for (size_t i = 1; i < tone->samples().size(); ++i)
    crossings += (tone->samples()[i - 1] < 0) != (tone->samples()[i] < 0) ? 1 : 0;
  // A sine crosses zero twice per period: 500 Hz for 0.2 s is 100 periods, so 200 crossings.
  EXPECT_NEAR(crossings, 2 * 500 * 0.2, 2);
  // Faded ends: no click at the first or last sample.
  EXPECT_EQ(tone->samples().front(), 0);
  EXPECT_EQ(tone->samples().back(), 0);
}

TEST(Synth, NoiseRepeatsForASeedAndLeavesTheGameGeneratorAlone) {
  random().reseed(99);
  // A separate generator with the same seed foretells the shared one's next value. If any of the
  // three clips drew from the shared generator, the last check would see a later value.
  const uint64_t expectedNext = Random(99).next();
  const ClipPtr a = synthNoise({.seconds = 0.1f, .seed = 5});
  const ClipPtr b = synthNoise({.seconds = 0.1f, .seed = 5, .name = "another name"});  // another clip
  const ClipPtr c = synthNoise({.seconds = 0.1f, .seed = 6});
  EXPECT_EQ(a->samples(), b->samples());
  EXPECT_NE(a->samples(), c->samples());
  EXPECT_LE(peakOf(*a), static_cast<int>(0.3 * 32767) + 1);
  EXPECT_EQ(random().next(), expectedNext);
}

TEST(Synth, GunshotPeaksAtItsAmplitudeAndDecays) {
  const ClipPtr shot = synthGunshot({.seconds = 0.4f, .amplitude = 0.8f});
  EXPECT_NEAR(shot->length(), 0.4, 1e-4);
  EXPECT_NEAR(peakOf(*shot), 0.8 * 32767, 2);
  const size_t n = shot->samples().size();
  // Compares the first and last eighths, 0.05 s each.
  const size_t slice = n / 8;
  EXPECT_GT(energy(*shot, 0, slice), 50.0 * energy(*shot, n - slice, n));
}

TEST(Synth, OutOfRangeFieldsAreClamped) {
  const ClipPtr tone = synthTone({.frequency = 1e9f, .seconds = -3, .amplitude = 7, .sampleRate = 5});
  EXPECT_EQ(tone->sampleRate(), kMinSampleRate);
  // A negative length gives a clip of one frame, not an empty one.
  EXPECT_EQ(tone->frames(), 1);
  const ClipPtr longNoise = synthNoise({.seconds = 1e6f, .sampleRate = 8000});
  // A million seconds are cut to 60, which bounds the memory a bad definition can take.
  EXPECT_NEAR(longNoise->length(), 60.0, 1e-9);
}

}  // namespace
}  // namespace engine::audio
