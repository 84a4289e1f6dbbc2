// `quorvane play --audio-out F.wav`: the mixed sound of a run, through OpenAL Soft's loopback device; without it a
// headless run starts no output at all and plays the same.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/audio/wav.h"
#include "tests/support/run_quorvane.h"

namespace {

using qvtest::Output;
using qvtest::runQuorvane;

// Runs the game with command lines that differ in their audio options, then judges the exit code,
// printed text, JSON report and WAV file. Each test works in a temporary folder named after
// itself, emptied before the test and removed after it, so leftovers from an aborted run cannot
// pass for fresh output.
struct AudioCli : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv_audio_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// RMS of both channels between two times, 0..1.
double rms(const engine::audio::Clip& c, double from, double to) {
  // Samples are interleaved in pairs, so the time is cut to a whole frame before doubling: 0.1 s
  // at 44100 Hz is frame 4410, index 8820. A negative start is raised to 0 because it has no valid
  // unsigned value.
  const auto a = static_cast<size_t>(std::max(0.0, from) * c.sampleRate()) * 2;
  const auto b = std::min(static_cast<size_t>(to * c.sampleRate()) * 2, c.samples().size());
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += std::pow(c.samples()[i] / 32768.0, 2);
  // A window that is empty or starts past the clip's end reads as silence instead of dividing by
  // zero or by a wrapped difference.
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

TEST_F(AudioCli, AShotInAHeadlessRunIsHeardInTheFileAtTheShotsTime) {
  const std::filesystem::path wav = dir / "run.wav";
  const std::filesystem::path report = dir / "r.json";
  const Output o =
      runQuorvane("play --headless --mode mission --level 0 --bot --seconds 6 --seed 3 --data-dir " +
                  (dir / "data").string() + " --audio-out " + wav.string() + " --report " + report.string());
  ASSERT_EQ(o.code, 0) << o.text;
  const engine::audio::ClipLoadResult read = engine::audio::loadWav(wav);
  ASSERT_TRUE(read) << read.error;
  const engine::audio::Clip& c = *read.clip;
  EXPECT_EQ(c.channels(), 2);
  EXPECT_EQ(c.sampleRate(), 44100);
  EXPECT_NEAR(c.length(), 6.0, 0.02);

  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in);
  double shot = -1.0;
  for (const auto& s : r["sounds"])
    if (s["clip"] == "pistol-shot") {
      // The first listed shot sets the window. With none, the time stays -1 and the assertion
      // below stops the test.
      shot = s["time"].get<double>();
      break;
    }
  ASSERT_GT(shot, 0.0) << "the bot fired no shot in 6 s: " << r["sounds"].dump();
  // The sound starts within the frame that fired it (the file's time is the run's unscaled time).
  EXPECT_GT(rms(c, shot - 0.02, shot + 0.12), 0.05) << "at " << shot << " s";
  // A quiet opening shows that the level measured around the shot is not constant noise.
  EXPECT_LT(rms(c, 0.0, 0.1), 0.01) << "the run starts quiet";
}

TEST_F(AudioCli, AHeadlessRunThatRecordsNothingStartsNoOutputAndPlaysTheSameSounds) {
  nlohmann::json runs[2];
  // Run 0 records nothing and run 1 adds the audio file. Seed and length match, and each has its
  // own data folder, so nothing saved by the first can alter the second.
  for (int recorded = 0; recorded < 2; ++recorded) {
    const std::filesystem::path report = dir / ("r" + std::to_string(recorded) + ".json");
    std::string args = "play --headless --mode mission --level 0 --bot --seconds 4 --seed 3 --data-dir " +
                       (dir / ("data" + std::to_string(recorded))).string() + " --report " + report.string();
    if (recorded == 1) args += " --audio-out " + (dir / "run.wav").string();
    const Output o = runQuorvane(args);
    ASSERT_EQ(o.code, 0) << o.text;
    std::ifstream in(report);
    runs[recorded] = nlohmann::json::parse(in);
  }
  const std::string silentLog = runs[0]["log"].dump();
  EXPECT_NE(silentLog.find("audio: output off (silent)"), std::string::npos) << silentLog;
  EXPECT_NE(runs[1]["log"].dump().find("audio: output loopback"), std::string::npos) << runs[1]["log"].dump();
  // Without this minimum, two empty sound lists would compare equal and prove nothing.
  ASSERT_GT(runs[0]["sounds"].size(), 3u) << "the bot's first seconds play footsteps and shots";
  EXPECT_EQ(runs[0]["sounds"], runs[1]["sounds"]);
  EXPECT_EQ(runs[0]["state_hash"], runs[1]["state_hash"]);
}

TEST_F(AudioCli, AnUnwritableAudioFileIsOneClearLine) {
  // A directory already holds the output's name, so opening it as a file for writing fails.
  std::filesystem::create_directories(dir / "folder.wav");
  const Output o = runQuorvane("play --headless --frames 2 --data-dir " + (dir / "data").string() + " --audio-out " +
                               (dir / "folder.wav").string());
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.text.find("quorvane: cannot write the audio to"), std::string::npos) << o.text;
}

}  // namespace
