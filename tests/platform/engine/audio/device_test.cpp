// Voices on the game's clock, over OpenAL Soft's null output (set by the test runner) and a
// loopback device whose samples the tests read back.
#include "platform/engine/audio/device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/engine/audio/synth.h"
#include "platform/engine/base/log.h"

namespace engine::audio {
namespace {

// Steps sources through update() in frames of 1/40 s and checks when their voices end, how many
// play and what reaches the output. Game time moves only through those calls, so the results don't
// depend on how fast the test runs. A test makes a Device, gets a SourceHandle from
// createSource(), starts voices with play() or playOneShot() and then steps and asks. The
// LoopbackAudio fixture instead renders samples and compares channel levels. The expected frame
// counts are the clip length over 0.025 s, so 0.5 s is 20 frames.
constexpr float kFrame = 1.0f / 40.0f;

DeviceDef deviceDef(OutputRequest output, int maxVoices = 64, std::string deviceName = {}) {
  DeviceDef def;
  def.output = output;
  def.maxVoices = maxVoices;
  def.deviceName = std::move(deviceName);
  return def;
}

// Braces reject a narrowing double to float, so the cast is needed for this to compile.
ClipPtr clipOf(double seconds) { return synthTone({.frequency = 440, .seconds = static_cast<float>(seconds)}); }

// Frames stepped until the source stops; -1 if it still plays after `limit`.
int framesUntilStopped(Device& dev, SourceHandle s, int limit) {
  // The check follows the step, so a voice that ends within the first frame gives 1. As a float,
  // 1/40 is slightly above 0.025, so forty steps add up to just over 1 s, not just under it.
  for (int frame = 1; frame <= limit; ++frame) {
    dev.update(kFrame);
    if (!dev.isPlaying(s)) return frame;
  }
  return -1;
}

TEST(AudioDevice, NullDriverOpensAsAnOutputDevice) {
  const char* env = std::getenv("ALSOFT_DRIVERS");
  // Elsewhere the machine's own sound setup would decide the result, so the test skips itself
  // instead of failing. The match is exact: a list that merely contains null skips too.
  if (env == nullptr || std::strcmp(env, "null") != 0) GTEST_SKIP() << "the test runner sets ALSOFT_DRIVERS=null";
  Device dev;
  EXPECT_EQ(dev.output(), Output::Device);
  EXPECT_FALSE(dev.outputName().empty());
}

// The frame count is the clip length over pitch times frame length: for the 1 s clip at pitch 2
// that is 1 / (2 * 0.025) = 20.
struct PitchCase {
  float pitch;
  int frames;  // -1: still playing after the limit
};

TEST(AudioDevice, VoiceEndsAfterItsLengthOverPitchInGameFrames) {
  // One second of clip at 40 frames per second, stepped in far less than a second of real time.
  const PitchCase cases[] = {{1.0f, 40}, {2.0f, 20}, {0.5f, 80}, {0.0f, -1}};
  Device dev;
  const ClipPtr clip = clipOf(1.0);
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(c.pitch);
    const SourceHandle s = dev.createSource({.pitch = c.pitch});
    dev.play(s, clip);
    EXPECT_TRUE(dev.isPlaying(s));
    // The limit is five times the longest finite case, 80 frames, so -1 at pitch 0 means the voice
    // is held in place, not merely slow.
    EXPECT_EQ(framesUntilStopped(dev, s, 400), c.frames);
    dev.destroySource(s);
  }
}

TEST(AudioDevice, LoopingVoiceNeverEnds) {
  Device dev;
  const SourceHandle s = dev.createSource({.loop = true});
  dev.play(s, clipOf(0.3));
  // 2000 frames are 50 s, more than 160 passes of the 0.3 s clip.
  EXPECT_EQ(framesUntilStopped(dev, s, 2000), -1);
  // time() is the position within the current pass, not the total played, so after 50 s it still
  // lies inside the clip.
  EXPECT_GE(dev.time(s), 0.0);
  EXPECT_LT(dev.time(s), 0.3);
  // Turning the loop off lets the voice run out at the end of its current pass.
  dev.settings(s)->loop = false;
  // One pass is 0.3 / 0.025 = 12 frames, and the thirteenth leaves room for rounding. A result
  // above 0 rules out the -1 of a voice that is still looping.
  EXPECT_GT(framesUntilStopped(dev, s, 13), 0);
}

TEST(AudioDevice, OneShotsPlayOverTheMainVoiceEachOnItsOwn) {
  Device dev;
  const SourceHandle s = dev.createSource();
  const ClipPtr longClip = clipOf(1.0);
  const ClipPtr shortClip = clipOf(0.25);
  dev.play(s, longClip);
  dev.playOneShot(s, shortClip);
  dev.playOneShot(s, shortClip);
  EXPECT_EQ(dev.voiceCount(s), 3);
  for (int i = 0; i < 10; ++i) dev.update(kFrame);
  EXPECT_EQ(dev.voiceCount(s), 1);  // both one-shots ended at 0.25 s; the main voice plays on
  // This one-shot starts at 0.25 s on the main voice's clock and so ends at 1.25 s. After the 30
  // frames below, the main voice has reached its 1 s and the one-shot is at 0.75 s, which leaves
  // the 10 frames expected at the end.
  dev.playOneShot(s, longClip);
  for (int i = 0; i < 30; ++i) dev.update(kFrame);
  EXPECT_EQ(dev.voiceCount(s), 1);  // the main voice ended at 1 s; the later one-shot plays on
  EXPECT_TRUE(dev.isPlaying(s));
  // time() follows the main voice alone: it reads 0 once that has ended, though the one-shot is
  // 0.75 s into its clip.
  EXPECT_EQ(dev.time(s), 0.0);
  EXPECT_EQ(framesUntilStopped(dev, s, 100), 10);
}

TEST(AudioDevice, PlayRestartsTheMainVoiceAndStopEndsEveryVoice) {
  Device dev;
  const SourceHandle s = dev.createSource();
  const ClipPtr clip = clipOf(1.0);
  dev.play(s, clip);
  for (int i = 0; i < 20; ++i) dev.update(kFrame);
  EXPECT_NEAR(dev.time(s), 0.5, 1e-6);
  // Playing again replaces the main voice instead of adding one, so the count stays at 1 and the
  // full 40 frames lie ahead, not the 20 that were left.
  dev.play(s, clip);
  EXPECT_EQ(dev.time(s), 0.0);
  EXPECT_EQ(dev.voiceCount(s), 1);
  EXPECT_EQ(framesUntilStopped(dev, s, 100), 40);

  dev.play(s, clip);
  dev.playOneShot(s, clip);
  // One stop() has to end both the main voice and the one-shot. activeVoices() counts across the
  // device, so 0 shows that neither lingers.
  dev.stop(s);
  EXPECT_FALSE(dev.isPlaying(s));
  EXPECT_EQ(dev.activeVoices(), 0);
}

TEST(AudioDevice, StaleHandlesDoNothing) {
  Device dev;
  const SourceHandle old = dev.createSource();
  dev.play(old, clipOf(1.0));
  dev.destroySource(old);
  EXPECT_FALSE(dev.valid(old));
  // settings() gives null for a stale handle, so code that keeps handles must check before it
  // dereferences.
  EXPECT_EQ(dev.settings(old), nullptr);
  EXPECT_EQ(dev.activeVoices(), 0);
  const SourceHandle reused = dev.createSource();
  // The freed slot is taken again at once, so both handles share an index and must differ in
  // something else. Without that difference, play(old) below would start a sound on the new
  // source.
  EXPECT_EQ(reused.index, old.index);
  EXPECT_NE(reused, old);
  dev.play(old, clipOf(1.0));
  EXPECT_FALSE(dev.isPlaying(old));
  EXPECT_FALSE(dev.isPlaying(reused));
  EXPECT_FALSE(dev.isPlaying(SourceHandle{}));
}

TEST(AudioDevice, PausedDeviceAndBadDeltasHoldVoices) {
  Device dev;
  const SourceHandle s = dev.createSource();
  dev.play(s, clipOf(0.5));
  dev.setPaused(true);
  // 100 frames are 2.5 s, five times the clip, so a pause that let time through would have ended
  // the voice.
  for (int i = 0; i < 100; ++i) dev.update(kFrame);
  EXPECT_TRUE(dev.isPlaying(s));
  dev.setPaused(false);
  dev.update(-1.0f);
  // A NaN added to a play time would stay there and make every later comparison with the length
  // false, so the voice would never end. The exact 0 and the full 20 frames below show that
  // neither bad delta was counted.
  dev.update(NAN);
  EXPECT_EQ(dev.time(s), 0.0);
  EXPECT_EQ(framesUntilStopped(dev, s, 100), 20);
}

TEST(AudioDevice, PlayWithoutAClipLogsAndPlaysNothing) {
  // The log sink is shared by the whole process, so entries from earlier tests could otherwise
  // satisfy the checks below.
  LogSink::clear();
  Device dev;
  const SourceHandle s = dev.createSource();
  dev.play(s, nullptr);
  dev.playOneShot(s, nullptr);
  EXPECT_FALSE(dev.isPlaying(s));
  EXPECT_TRUE(LogSink::contains("audio: play without a clip"));
  EXPECT_TRUE(LogSink::contains("audio: playOneShot without a clip"));
}

TEST(AudioDevice, VoicesBeyondTheLimitKeepTimeUnheard) {
  Device dev(deviceDef(OutputRequest::Auto, 2));
  const SourceHandle s = dev.createSource();
  dev.playOneShot(s, clipOf(0.25));
  dev.playOneShot(s, clipOf(0.5));
  dev.playOneShot(s, clipOf(0.75));
  EXPECT_EQ(dev.activeVoices(), 3);
  // Auto may end up with a silent output, where no voice is heard, so the expected count depends
  // on what was opened.
  EXPECT_EQ(dev.audibleVoices(), dev.output() == Output::Silent ? 0 : 2);
  // All three voices run out their time whichever two are heard: the longest takes 0.75 / 0.025 =
  // 30 frames.
  EXPECT_EQ(framesUntilStopped(dev, s, 100), 30);
  // Ended voices give their OpenAL sources back.
  dev.playOneShot(s, clipOf(0.25));
  dev.playOneShot(s, clipOf(0.25));
  EXPECT_EQ(dev.audibleVoices(), dev.output() == Output::Silent ? 0 : 2);
}

TEST(AudioDevice, SilentOutputStillKeepsTime) {
  Device dev(deviceDef(OutputRequest::Silent));
  EXPECT_EQ(dev.output(), Output::Silent);
  const SourceHandle s = dev.createSource();
  dev.play(s, clipOf(0.5));
  EXPECT_EQ(dev.audibleVoices(), 0);
  EXPECT_EQ(framesUntilStopped(dev, s, 100), 20);
  // The vector starts with four elements so that the check below proves render() empties it, and
  // doesn't just leave it untouched.
  std::vector<float> out(4);
  EXPECT_FALSE(dev.render(64, out));
  EXPECT_TRUE(out.empty());
}

TEST(AudioDevice, UnopenableDeviceFallsBackToLoopback) {
  LogSink::clear();
  Device dev(deviceDef(OutputRequest::Auto, 64, "no such output device"));
  // output() opens the device, so the fallback and its warning have happened before the log is
  // counted.
  EXPECT_EQ(dev.output(), Output::Loopback);
  int warnings = 0;
  for (const LogEntry& e : LogSink::entries())
    warnings += e.level == LogLevel::Warning && e.text.find("loopback") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  const SourceHandle s = dev.createSource();
  dev.play(s, clipOf(0.5));
  EXPECT_EQ(framesUntilStopped(dev, s, 100), 20);
}

TEST(AudioDevice, OutputOpensWhenFirstNeededWithWhatWasSetBefore) {
  Device dev(deviceDef(OutputRequest::Loopback));
  const SourceHandle s = dev.createSource({.spatialBlend = 1.0f, .maxDistance = 100.0f, .loop = true});
  dev.settings(s)->position = {5, 0, 0};
  // Facing -z, +x is on the listener's left; set while nothing is open yet.
  dev.setListener({0, 0, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  // Neither the settings above nor a step opens the output; play() does. The source position and
  // listener direction must therefore be kept and applied on opening, or the left channel would
  // not be the louder one below.
  dev.update(kFrame);
  EXPECT_FALSE(dev.opened());
  dev.play(s, synthTone({.frequency = 441, .seconds = 1.0f, .amplitude = 0.5f}));
  EXPECT_TRUE(dev.opened());
  ASSERT_EQ(dev.output(), Output::Loopback);
  std::vector<float> out;
  dev.update(0.0f);
  dev.render(4410, out);
  double l = 0, r = 0;
  // Samples come as left and right pairs. Writing i + 1 < size, not i < size - 1, keeps the
  // unsigned bound from wrapping when the vector is empty.
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    l += std::abs(out[i]);
    r += std::abs(out[i + 1]);
  }
  EXPECT_GT(l, 2 * r);
  EXPECT_GT(l, 0.0);

  // Asking for the output opens it too; a silent device has nothing to open.
  Device asked(deviceDef(OutputRequest::Loopback));
  EXPECT_FALSE(asked.opened());
  EXPECT_EQ(asked.output(), Output::Loopback);
  EXPECT_TRUE(asked.opened());
  EXPECT_TRUE(Device(deviceDef(OutputRequest::Silent)).opened());
}

// Renders what a loopback device hears.
class LoopbackAudio : public ::testing::Test {
 protected:
  static constexpr int kRate = 44100;
  LoopbackAudio() : dev_(deviceDef(OutputRequest::Loopback)) {}

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test measures levels on
    // another kind of output. The call also opens the device.
    ASSERT_EQ(dev_.output(), Output::Loopback);
    tone_ = synthTone({.frequency = 441, .seconds = 2.0f, .amplitude = 0.5f, .sampleRate = kRate});
  }

  // RMS of each channel over a block, after a block that lets gain changes settle.
  std::pair<double, double> levels() {
    dev_.update(0.0f);
    std::vector<float> out;
    dev_.render(2048, out);
    // Reuses the vector of the settling block, so the measurement relies on render() replacing the
    // contents and not appending to them.
    dev_.render(8820, out);
    double l = 0, r = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
      l += static_cast<double>(out[i]) * out[i];
      r += static_cast<double>(out[i + 1]) * out[i + 1];
    }
    // Two samples make a frame, so this is the number of values in each channel's sum. An empty
    // render would give 0 / 0, a NaN that fails the tests' comparisons.
    const double n = static_cast<double>(out.size()) / 2;
    return {std::sqrt(l / n), std::sqrt(r / n)};
  }
  // Joins the channels by power: 0.3 on both sides gives 0.3, while 0.3 on one side alone gives
  // about 0.21.
  double level() {
    auto [l, r] = levels();
    return std::sqrt((l * l + r * r) / 2);
  }

  Device dev_;
  ClipPtr tone_;
};

TEST_F(LoopbackAudio, SilentUntilPlayedAndAfterStop) {
  const SourceHandle s = dev_.createSource({.loop = true});
  EXPECT_EQ(level(), 0.0);
  dev_.play(s, tone_);
  EXPECT_GT(level(), 0.05);
  dev_.stop(s);
  EXPECT_EQ(level(), 0.0);
}

TEST_F(LoopbackAudio, MasterAndSourceVolumesScaleTheOutput) {
  const SourceHandle s = dev_.createSource({.loop = true});
  dev_.play(s, tone_);
  // Later levels are divided by this one, so panning and fixed mixer gains cancel out and only the
  // volumes remain: 0.5 x 0.5 must give 0.25. The last case returns to full volume after a mute,
  // so gains must be set anew and not multiplied onto the old ones.
  const double full = level();
  ASSERT_GT(full, 0.05);
  const struct {
    float master, volume;
  } cases[] = {{0.5f, 1.0f}, {0.25f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.master) + " x " + std::to_string(c.volume));
    dev_.setMasterVolume(c.master);
    dev_.settings(s)->volume = c.volume;
    EXPECT_NEAR(level() / full, c.master * c.volume, 0.01);
  }
  dev_.setMasterVolume(3.0f);
  EXPECT_EQ(dev_.masterVolume(), 1.0f);
}

TEST_F(LoopbackAudio, LinearRollOffReachesSilenceAtMaxDistance) {
  // Straight ahead of the listener, so panning is the same at every distance.
  const SourceHandle s =
      dev_.createSource({.spatialBlend = 1.0f, .minDistance = 1.0f, .maxDistance = 10.0f, .loop = true});
  dev_.play(s, tone_);
  // Half a unit is inside minDistance, where roll-off has not begun, so this level is the
  // reference for full gain.
  dev_.settings(s)->position = {0, 0, 0.5f};
  const double near = level();
  ASSERT_GT(near, 0.05);
  const struct {
    float distance, gain;
  } cases[] = {{1.0f, 1.0f}, {3.25f, 0.75f}, {5.5f, 0.5f}, {7.75f, 0.25f}, {10.0f, 0.0f}, {40.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    dev_.settings(s)->position = {0, 0, c.distance};
    EXPECT_NEAR(level() / near, c.gain, 0.01);
  }
  // A flat source ignores distance.
  dev_.settings(s)->spatialBlend = 0.0f;
  // The source is still 40 units away, where it was silent a moment ago, so full level can only
  // come from the blend.
  EXPECT_NEAR(level() / near, 1.0, 0.01);
}

TEST_F(LoopbackAudio, SpatialSourcesPanInTheEngineFrame) {
  // With +y up, +z ahead and +x to the right, the engine's frame is left-handed, while OpenAL's is
  // right-handed. Passing positions on without converting them would swap the ears.
  const SourceHandle s = dev_.createSource({.spatialBlend = 1.0f, .maxDistance = 100.0f, .loop = true});
  dev_.play(s, tone_);
  dev_.settings(s)->position = {5, 0, 0};  // to the listener's right (+x)
  auto [l, r] = levels();
  EXPECT_GT(r, 2 * l);
  // Turning the listener to face +x puts the same source straight ahead.
  dev_.setListener({0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  std::tie(l, r) = levels();
  EXPECT_NEAR(l, r, 0.01 * (l + r));
  // Facing -z, +x is on the listener's left.
  dev_.setListener({0, 0, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  std::tie(l, r) = levels();
  EXPECT_GT(l, 2 * r);
}

}  // namespace
}  // namespace engine::audio
