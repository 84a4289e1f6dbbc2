// Sounds by name: the recipes of the sounds file, the clips made once from them, and the layered synthesiser.
#include "platform/engine/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/audio/synth.h"
#include "platform/engine/base/log.h"
#include "platform/engine/data/content_dir.h"

namespace engine::audio {
namespace {

// Root mean square of the samples between two times, 0..1.
double rms(const Clip& c, double from, double to) {
  // Times are held within the clip and turned into sample indices by rounding down. Seconds times
  // rate counts frames, which equals the sample index only for mono clips.
  const auto a = static_cast<size_t>(std::clamp(from, 0.0, c.length()) * c.sampleRate());
  const auto b = static_cast<size_t>(std::clamp(to, 0.0, c.length()) * c.sampleRate());
  // A range that is empty, reversed or wholly past the end counts as silence; going on would
  // divide by zero.
  if (b <= a) return 0.0;
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += std::pow(c.samples()[i] / 32768.0, 2);
  return std::sqrt(sum / static_cast<double>(b - a));
}

TEST(SoundBank, TheShippedSoundsAllLoadAndEachIsMadeOnceAudibleAndShort) {
  content::setFolder({});
  SoundBank bank;
  const std::vector<std::string> errors = bank.load(content::file("sounds.json"));
  // The streamed text is evaluated only when the assertion fails, so front() is never called on an
  // empty list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_GE(bank.names().size(), 20u);
  for (const std::string& name : bank.names()) {
    SCOPED_TRACE(name);
    const ClipPtr c = bank.clip(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), name);
    EXPECT_LE(c->length(), 3.0);
    EXPECT_GT(rms(*c, 0.0, c->length()), 0.005) << "silent";
    int16_t peak = 0;
    for (int16_t s : c->samples()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    // 32767 is the largest 16-bit sample, so a peak there means the wave has reached the ceiling.
    EXPECT_LT(peak, 32767) << "clipped";
    // Pointers are compared here, so the second request must return the same clip object, not an
    // equal copy.
    EXPECT_EQ(bank.clip(name), c) << "made a second time";
  }
  // Each name was requested twice above, so this holds only if madeCount() counts clips made and
  // not requests.
  EXPECT_EQ(bank.madeCount(), bank.names().size());
}

TEST(SoundBank, BadRecipesAreRefusedWithTheirFieldAndTheBankKeepsWhatItHad) {
  SoundBank bank;
  ASSERT_TRUE(bank.parse(R"({"records": [{"type": "sound", "name": "beep"},
                                         {"type": "layer", "sound": "beep", "seconds": 0.1}]})",
                         "good.json")
                  .empty());
  // Held so that its pointer can be compared after the failed parses: a bank that was cleared or
  // rebuilt would hand out another clip.
  const ClipPtr beep = bank.clip("beep");
  ASSERT_NE(beep, nullptr);
  // Each text breaks one thing, and the expected part names the record by its place in the array:
  // the layer is records[1], the sound records[0]. A sound without layers is reported by name, and
  // JSON cut short by its file alone.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"records": [{"type": "sound", "name": "a"}, {"type": "layer", "sound": "b"}]})", "records[1].sound"},
      {R"({"records": [{"type": "sound", "name": "a"}]})", "sound 'a' has no layer"},
      {R"({"records": [{"type": "sound", "name": "a"}, {"type": "layer", "sound": "a", "wave": "hum"}]})",
       "records[1].wave"},
      {R"({"records": [{"type": "sound", "name": "a"}, {"type": "layer", "sound": "a", "seconds": 0}]})",
       "records[1].seconds"},
      {R"({"records": [{"type": "sound", "name": "a"}, {"type": "layer", "sound": "a", "amplitud": 1}]})",
       "records[1].amplitud"},
      {R"({"records": [{"type": "sound", "name": "a", "rate": 100}, {"type": "layer", "sound": "a"}]})",
       "records[0].rate"},
      {"{\"records\": [", "bad.json"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    // All seven texts go into the same bank, so damage left by one failed parse would still be
    // there at the checks after the loop.
    const std::vector<std::string> errors = bank.parse(text, "bad.json");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("bad.json"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
  }
  EXPECT_EQ(bank.clip("beep"), beep);
  // Sound 'a' is a well-formed record in six of the refused texts, so a parse that applied records
  // before checking them all would leave it behind.
  EXPECT_FALSE(bank.has("a"));
  LogSink::setEcho(false);
  LogSink::clear();
  EXPECT_EQ(bank.clip("nothing"), nullptr);
  // Asked twice on purpose: the miss is logged once per name, so code that requests a missing
  // sound every frame doesn't flood the log.
  EXPECT_EQ(bank.clip("nothing"), nullptr);
  EXPECT_EQ(LogSink::count("sounds: no sound named 'nothing'"), 1);
}

TEST(Synth, LayersStartWhereTheySayAndALoudMixIsScaledToFit) {
  LayeredDef d;
  d.sampleRate = 8000;
  d.layers.push_back(
      {.wave = LayerWave::Sine, .start = 0.25f, .seconds = 0.25f, .fromHz = 400, .toHz = 400, .amplitude = 1.0f});
  d.layers.push_back(
      {.wave = LayerWave::Noise, .start = 0.25f, .seconds = 0.1f, .fromHz = 0, .toHz = 0, .amplitude = 1.0f});
  const ClipPtr c = synthLayers(d);
  // The clip lasts until the latest layer end: the tone stops at 0.25 + 0.25 = 0.5 s, the noise
  // already at 0.35 s. The tolerance is one sample.
  EXPECT_NEAR(c->length(), 0.5, 1.0 / 8000);
  // The window stops 1 ms before the layers start, so rounding can't bring in their first samples
  // and the level can be compared with exactly 0.
  EXPECT_EQ(rms(*c, 0.0, 0.249), 0.0);
  EXPECT_GT(rms(*c, 0.26, 0.34), 0.3);
  // Tone and noise together would pass full scale: the whole mix comes down until its peak fits, so the tone
  // alone, after the noise has ended, is quieter than a full-scale sine (RMS 0.71).
  int16_t peak = 0;
  for (int16_t s : c->samples()) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  EXPECT_NEAR(peak, 0.98 * 32767, 2.0);
  // This window lies after the noise ends at 0.35 s and before the tone does at 0.5 s. If the two
  // peaks had met at 2.0, the mix would be scaled by 0.49 and the tone's RMS would be about 0.35,
  // well between both bounds.
  EXPECT_LT(rms(*c, 0.36, 0.49), 0.65);
  EXPECT_GT(rms(*c, 0.36, 0.49), 0.2);
}

TEST(Synth, AGlideEndsAtItsTargetPitchAndDecayFades) {
  LayeredDef d;
  d.sampleRate = 16000;
  d.layers.push_back(
      {.wave = LayerWave::Square, .seconds = 1.0f, .fromHz = 100, .toHz = 400, .amplitude = 0.5f, .decay = 3.0f});
  const ClipPtr c = synthLayers(d);
  // Zero crossings per second near the end tell the pitch: two per period.
  const auto crossings = [&](double from, double to) {
    int n = 0;
    // The 16000 has to match the sample rate set above. Samples are read in pairs, so i + 1 must
    // stay below the end.
    for (size_t i = static_cast<size_t>(from * 16000); i + 1 < static_cast<size_t>(to * 16000); ++i)
      if ((c->samples()[i] < 0) != (c->samples()[i + 1] < 0)) ++n;
    // 70 crossings in 0.09 s give 70 / 0.09 / 2, about 389 Hz. One crossing more or less moves the
    // result by over 5 Hz in windows this short, so the tolerances below must cover several.
    return n / (to - from) / 2.0;
  };
  EXPECT_NEAR(crossings(0.0, 0.1), 107.0, 15.0);
  EXPECT_NEAR(crossings(0.9, 0.99), 390.0, 30.0);
  // Both windows last 0.1 s, and a square wave's RMS doesn't depend on its pitch, so the ratio
  // shows the decay and not the glide.
  EXPECT_GT(rms(*c, 0.0, 0.1), 3.0 * rms(*c, 0.85, 0.95));
}

}  // namespace
}  // namespace engine::audio
