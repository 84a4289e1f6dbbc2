// Recording the mixed output of a loopback device to a WAV file on the game's clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/audio/wav.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

// Records what a loopback device mixes while a world runs, reads the WAV file back and measures
// its loudness over stretches of time, so that a sound must lie where the game clock says it was
// played. The order matters: recordTo comes before the frames to be captured, and finishRecording
// before the file is loaded. The fixture gives each test its own folder, named after the process
// and the test, and removes it before and after.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    LogSink::setEcho(false);
    dir = std::filesystem::temp_directory_path() / ("qv_rec_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Cleared but not created: the first test leaves it to recordTo to make the missing folders.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// RMS of the left channel of a stereo clip between two times, 0..1.
double rms(const audio::Clip& c, double from, double to) {
  const auto a = static_cast<size_t>(from * c.sampleRate());
  // An end beyond the clip is cut to its last frame; a range left empty gives 0 instead of a
  // division by zero.
  const auto b = std::min(static_cast<size_t>(to * c.sampleRate()), static_cast<size_t>(c.frames()));
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += std::pow(c.samples()[i * 2] / 32768.0, 2);
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

TEST_F(Recording, ASoundLiesInTheFileAtTheGameTimeItWasPlayed) {
  World world({40});
  audio::DeviceDef def;
  def.output = audio::OutputRequest::Loopback;
  auto& audio = world.addSystem<AudioSystem>(def);
  const std::filesystem::path file = dir / "sub" / "out.wav";
  ASSERT_TRUE(audio.recordTo(file).ok);
  auto& source = world.createObject("Beeper").addComponent<AudioSource>();
  source.playOnAwake = false;
  source.clip = audio::synthTone({.frequency = 440, .seconds = 0.2f, .amplitude = 0.8f});
  world.runSeconds(0.5);
  source.play();  // between frames: heard from the next frame's block on, which starts at 0.5 s
  world.runSeconds(0.5);
  ASSERT_TRUE(audio.finishRecording().ok);

  const audio::ClipLoadResult read = audio::loadWav(file);
  ASSERT_TRUE(read) << read.error;
  const audio::Clip& c = *read.clip;
  EXPECT_EQ(c.channels(), 2);
  EXPECT_EQ(c.sampleRate(), 44100);
  // A world frame is 44100 / 40 = 1102.5 samples, so the half has to be carried over; dropping it
  // each time would lose 20 samples in 40 frames.
  EXPECT_NEAR(static_cast<double>(c.frames()), 1.0 * 44100, 2.0);  // every frame's time, no more, no less
  EXPECT_LT(rms(c, 0.0, 0.49), 1e-4);
  // The tone sounds from 0.5 s to 0.7 s. The measured ranges keep clear of both edges, so neither
  // a slightly late start nor the fade affects them.
  EXPECT_GT(rms(c, 0.52, 0.68), 0.05);
  EXPECT_LT(rms(c, 0.75, 1.0), 1e-4);
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_NEAR(audio.played()[0].time, 0.5, 1.0 / 40);
}

TEST_F(Recording, OnlyALoopbackDeviceRecordsAndAnUnwritableFileIsRefused) {
  World world({40});
  audio::DeviceDef silent;
  silent.output = audio::OutputRequest::Silent;
  auto& quiet = world.addSystem<AudioSystem>(silent);
  const Status refused = quiet.recordTo(dir / "x.wav");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.message.find("needs a loopback device"), std::string::npos) << refused.message;

  World other({40});
  audio::DeviceDef loop;
  loop.output = audio::OutputRequest::Loopback;
  auto& audio = other.addSystem<AudioSystem>(loop);
  // The folder has to exist, or its path would be just the name of a file still to be created.
  std::filesystem::create_directories(dir);
  const Status bad = audio.recordTo(dir);  // a folder, not a file
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.message.find("cannot write the audio to"), std::string::npos) << bad.message;
  // A refused recordTo must not leave the system believing that it records.
  EXPECT_FALSE(audio.recording());
}

}  // namespace
}  // namespace engine
