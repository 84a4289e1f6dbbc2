// AudioSource, AudioListener and AudioSystem in a world stepped frame by frame.
#include "platform/engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

// Plays sources in a world stepped by hand and checks on which frame they start and stop and,
// through a loopback device, which side they are heard on. The fixture adds the AudioSystem before
// any source exists; tests then set fields, play and step the world, and it is the step that
// brings listener volume and object positions to the device. At 40 frames a second, a 1 s clip at
// normal pitch lasts 40 frames.
audio::ClipPtr clipOf(float seconds) { return audio::synthTone({.frequency = 441, .seconds = seconds}); }

audio::DeviceDef outputOf(audio::OutputRequest output) {
  audio::DeviceDef def;
  def.output = output;
  return def;
}

class AudioInWorld : public ::testing::Test {
 protected:
  // The default argument lets TEST_F construct the fixture without arguments, while AudioHeard
  // passes Loopback.
  explicit AudioInWorld(audio::OutputRequest output = audio::OutputRequest::Auto) : world_({40}) {
    world_.addSystem<AudioSystem>(outputOf(output));
  }
  // Listener volume and pause belong to the process, not to the world, so a value left behind
  // would mute or hold the sources of later tests.
  void TearDown() override {
    AudioListener::setVolume(1.0f);
    AudioListener::setPause(false);
  }

  // With playOnAwake off, a test's frame count starts at its own call to play. The clip may be
  // null for a source that plays only one-shots.
  AudioSource& quietSource(const char* name, audio::ClipPtr clip) {
    auto& source = world_.createObject(name).addComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = std::move(clip);
    return source;
  }
  // Frames until `source` stops; -1 if it still plays after `limit`.
  int framesUntilStopped(const AudioSource& source, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      world_.step();
      if (!source.isPlaying()) return frame;
    }
    return -1;
  }
  audio::Device& device() { return world_.system<AudioSystem>()->device(); }

  World world_;
};

TEST_F(AudioInWorld, PlayedSourceFinishesAfterItsClipInFrames) {
  AudioSource& source = quietSource("Radio", clipOf(1.0f));
  source.play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(framesUntilStopped(source, 200), 40);
  // A source that has finished reports time 0, not the length of its clip.
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(AudioInWorld, PlaybackIgnoresTheTimeScaleButHoldsWhilePaused) {
  AudioSource& source = quietSource("Blast", clipOf(1.0f));
  source.pitch = 2.0f;
  source.play();
  world_.time().setTimeScale(0.0f);
  world_.runFrames(10);
  // Ten frames are 0.25 s of real time, and pitch 2 makes that 0.5 s of the clip, even though game
  // time stands still.
  EXPECT_NEAR(source.time(), 0.5f, 1e-4);
  AudioListener::setPause(true);
  world_.runFrames(100);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-4);
  AudioListener::setPause(false);
  // The 100 paused frames used up nothing: the remaining 0.5 s at pitch 2 takes 0.25 s, or ten
  // frames.
  EXPECT_EQ(framesUntilStopped(source, 100), 10);
}

TEST_F(AudioInWorld, OneShotsOverlapOnTheirOwnVoices) {
  // The source has no clip of its own, so isPlaying can be true here only because of the one-shot
  // voices.
  AudioSource& source = quietSource("Feet", nullptr);
  source.playOneShot(clipOf(0.5f));
  world_.runFrames(10);
  source.playOneShot(clipOf(0.5f), 0.5f);
  world_.runFrames(10);
  EXPECT_TRUE(source.isPlaying());  // the first ended at 0.5 s, the second plays until 0.75 s
  EXPECT_EQ(framesUntilStopped(source, 100), 10);
}

TEST_F(AudioInWorld, PlayOnAwakeAndDisablingStops) {
  auto& go = world_.createObject("Siren");
  // Switched off while it is being set up, so that clip and loop are in place when activation
  // makes it play on awake.
  go.setActive(false);
  auto& source = go.addComponent<AudioSource>();
  source.clip = clipOf(2.0f);
  source.loop = true;
  go.setActive(true);
  EXPECT_TRUE(source.isPlaying());
  // 200 frames are 5 s, well past the 2 s clip, so only looping can keep it playing.
  world_.runFrames(200);
  EXPECT_TRUE(source.isPlaying());
  go.setActive(false);
  EXPECT_FALSE(source.isPlaying());
  // Disabling gives the voice back to the device; it is not merely paused.
  EXPECT_EQ(device().activeVoices(), 0);

  LogSink::clear();
  source.play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(LogSink::contains("AudioSource on 'Siren': cannot play while disabled"));
  go.setActive(true);  // enabled again: plays on awake again
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioInWorld, DestroyedSourceFreesItsVoices) {
  AudioSource& source = quietSource("Crate", clipOf(1.0f));
  source.play();
  source.playOneShot(clipOf(1.0f));
  // The source's own clip and its one-shot each hold a voice.
  EXPECT_EQ(device().activeVoices(), 2);
  world_.destroy(source.gameObject());
  // The voices are checked after a full step, by which time the destruction must have been carried
  // out.
  world_.step();
  EXPECT_EQ(device().activeVoices(), 0);
}

TEST_F(AudioInWorld, ListenerVolumeIsProcessWideAndClamped) {
  AudioListener::setVolume(0.35f);
  EXPECT_EQ(AudioListener::volume(), 0.35f);
  // The setter changes only the listener's value; the device takes it over when the world steps.
  // Values outside 0..1 are clamped as they are set, so 4 reads back as 1.
  world_.step();
  EXPECT_EQ(device().masterVolume(), 0.35f);
  AudioListener::setVolume(4.0f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::setVolume(-1.0f);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  world_.step();
  EXPECT_EQ(device().masterVolume(), 0.0f);
}

TEST(AudioWithoutSystem, SourceLogsOnceAndPlaysNothing) {
  LogSink::clear();
  World world({40});
  auto& source = world.createObject("Lonely").addComponent<AudioSource>();
  source.clip = clipOf(1.0f);
  source.play();
  // Enabling again makes the source try to play on awake, a further attempt after the explicit
  // play, and still only one message may be logged.
  source.setEnabled(false);
  source.setEnabled(true);
  world.step();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(LogSink::count("AudioSource on 'Lonely': the world has no AudioSystem; it plays nothing"), 1);
}

// What the listener on the camera hears, rendered through a loopback device.
class AudioHeard : public AudioInWorld {
 protected:
  AudioHeard() : AudioInWorld(audio::OutputRequest::Loopback) {}

  // Renders a stretch of sound and returns the levels of the left and right channel, taken from
  // interleaved samples. Both sums are divided by the same out.size(), which counts the samples of
  // both channels, so the results are meant for comparing the two sides.
  std::pair<double, double> levels() {
    std::vector<float> out;
    device().render(2048, out);
    device().render(8820, out);
    double l = 0, r = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
      l += static_cast<double>(out[i]) * out[i];
      r += static_cast<double>(out[i + 1]) * out[i + 1];
    }
    return {std::sqrt(l / out.size()), std::sqrt(r / out.size())};
  }
};

TEST_F(AudioHeard, VoicesFollowTheirObjectAndTheListenerFollowsTheCamera) {
  ASSERT_EQ(device().output(), audio::Output::Loopback);
  // Built like a scene, so the fields are set before the source wakes and plays on awake.
  world_.beginBuild();
  auto& camera = world_.createObject("Camera");
  camera.addComponent<AudioListener>();
  auto& carrier = world_.createObject("Truck");
  auto& horn = world_.createObject("Horn", &carrier);
  // The horn hangs one unit from its carrier, and only the carrier is moved below, so the sound
  // must follow the world position and not the local one.
  horn.transform().setLocalPosition({0, 0, 1});
  auto& source = horn.addComponent<AudioSource>();
  source.clip = clipOf(2.0f);
  source.loop = true;
  source.spatialBlend = 1.0f;
  // The horn is 6 units from the camera at each measurement, far within this limit, so what
  // changes between them is direction and not distance.
  source.maxDistance = 100.0f;
  world_.endBuild();
  EXPECT_TRUE(source.isPlaying());

  carrier.transform().setPosition({6, 0, -1});  // the horn is at (6, 0, 0): to the camera's right
  // The step hands the new positions to the device; levels only renders and would otherwise hear
  // the old ones.
  world_.step();
  auto [l, r] = levels();
  EXPECT_GT(r, 2 * l);

  carrier.transform().setPosition({-6, 0, -1});  // now to the left
  world_.step();
  std::tie(l, r) = levels();
  EXPECT_GT(l, 2 * r);

  // The horn stays at (-6, 0, 0). Half a turn about the vertical axis points the camera's right
  // towards negative x, so the same horn is now heard on the right.
  camera.transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));  // turn round
  world_.step();
  std::tie(l, r) = levels();
  EXPECT_GT(r, 2 * l);
}

}  // namespace
}  // namespace engine
