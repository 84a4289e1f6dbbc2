// Clips made when first needed: their length is known at once, the samples are made once, the same recipe
// gives the same clip, and the file cache keeps samples between runs without ever handing back a wrong entry.
#include "platform/engine/audio/clip.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/engine/audio/device.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/base/file_cache.h"

namespace engine::audio {
namespace {

namespace fs = std::filesystem;

Clip::Maker counting(std::atomic<int>& calls, int16_t value, size_t count) {
  return [&calls, value, count] {
    ++calls;
    return std::vector<int16_t>(count, value);
  };
}

TEST(DeferredClip, KnowsItsLengthAndMakesItsSamplesOnceWhenAsked) {
  std::atomic<int> calls{0};
  const ClipPtr clip = Clip::deferred("d", 2, 8000, 4000, 0, counting(calls, 7, 8000));
  EXPECT_FALSE(clip->made());
  EXPECT_EQ(clip->frames(), 4000);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
  EXPECT_EQ(calls, 0);
  // Two threads asking at once still make it once.
  std::thread other([&] { (void)clip->samples(); });
  const std::vector<int16_t>& s = clip->samples();
  other.join();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(clip->made());
  EXPECT_EQ(s.size(), 8000u);
  EXPECT_EQ(s.front(), 7);
  (void)clip->samples();
  EXPECT_EQ(calls, 1);
}

TEST(DeferredClip, AMakerOfTheWrongSizeIsPaddedOrCutToTheLength) {
  std::atomic<int> calls{0};
  const ClipPtr shortClip = Clip::deferred("s", 1, 8000, 100, 0, counting(calls, 3, 60));
  ASSERT_EQ(shortClip->samples().size(), 100u);
  EXPECT_EQ(shortClip->samples()[59], 3);
  EXPECT_EQ(shortClip->samples()[60], 0);
  const ClipPtr longClip = Clip::deferred("l", 1, 8000, 100, 0, counting(calls, 3, 500));
  EXPECT_EQ(longClip->samples().size(), 100u);
  EXPECT_DOUBLE_EQ(longClip->length(), 100.0 / 8000);
}

TEST(Synth, TheSameRecipeGivesTheSameClipAndNothingIsMadeUntilHeard) {
  const GunshotDef def{.seconds = 0.31f, .seed = 1234};
  const ClipPtr a = synthGunshot(def);
  EXPECT_EQ(synthGunshot(def), a);
  EXPECT_NE(synthGunshot({.seconds = 0.31f, .seed = 1235}), a);
  GunshotDef renamed = def;
  renamed.name = "rifle";
  const ClipPtr b = synthGunshot(renamed);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->name(), "rifle");
  EXPECT_FALSE(a->made());
  EXPECT_NEAR(a->length(), 0.31, 1e-4);

  // Playing it is what makes it.
  Device dev({.output = OutputRequest::Loopback});
  const SourceHandle s = dev.createSource();
  dev.update(0.025f);
  EXPECT_FALSE(a->made());
  dev.play(s, a);
  EXPECT_TRUE(a->made());
  EXPECT_EQ(a->samples(), b->samples());
}

class ClipFileCache : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_clip_cache_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    FileCache::process().setFolder(dir);
  }
  void TearDown() override {
    FileCache::process().setFolder({});
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(ClipFileCache, SamplesMadeOnceAreReadBackByALaterClipOfTheSameKey) {
  std::atomic<int> first{0}, second{0};
  EXPECT_EQ(Clip::deferred("a", 1, 8000, 64, 99, counting(first, 5, 64))->samples().front(), 5);
  EXPECT_TRUE(fs::is_regular_file(FileCache::process().entryPath("sounds", 99)));
  // As in a later run: a new clip of the same key does not run its maker.
  const ClipPtr again = Clip::deferred("b", 1, 8000, 64, 99, counting(second, -9, 64));
  EXPECT_EQ(again->samples(), std::vector<int16_t>(64, 5));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Key 0 stays out of the cache.
  std::atomic<int> uncached{0};
  (void)Clip::deferred("c", 1, 8000, 64, 0, counting(uncached, 1, 64))->samples();
  (void)Clip::deferred("c", 1, 8000, 64, 0, counting(uncached, 1, 64))->samples();
  EXPECT_EQ(uncached, 2);
}

TEST_F(ClipFileCache, AnEntryOfTheWrongSizeOrADamagedOneIsMadeAgain) {
  std::atomic<int> calls{0};
  // Whole for the cache, but 10 samples where 64 are wanted.
  ASSERT_TRUE(FileCache::process().write("sounds", 7, std::vector<uint8_t>(20, 1)));
  EXPECT_EQ(Clip::deferred("a", 1, 8000, 64, 7, counting(calls, 4, 64))->samples(), std::vector<int16_t>(64, 4));
  EXPECT_EQ(calls, 1);
  // It was replaced by the right entry; a damaged file is made again too.
  const fs::path entry = FileCache::process().entryPath("sounds", 7);
  fs::resize_file(entry, fs::file_size(entry) - 1);
  EXPECT_EQ(Clip::deferred("b", 1, 8000, 64, 7, counting(calls, 6, 64))->samples(), std::vector<int16_t>(64, 6));
  EXPECT_EQ(calls, 2);
}

TEST_F(ClipFileCache, SynthesisedClipsAreKeptForALaterRun) {
  const ToneDef tone{.frequency = 523.25f, .seconds = 0.05f, .name = "cached tone"};
  const size_t count = synthTone(tone)->samples().size();
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir / "sounds")) entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 1u);
  // Mark the entry, so that reading it shows: a later run (no clip in memory; here a new name for the same
  // recipe) takes its samples from it instead of synthesising them.
  const uint64_t key = std::stoull(entries[0].stem().string(), nullptr, 16);
  ASSERT_TRUE(FileCache::process().write("sounds", key, std::vector<uint8_t>(count * 2, 0x01)));
  ToneDef later = tone;
  later.name = "later run";
  EXPECT_EQ(synthTone(later)->samples(), std::vector<int16_t>(count, 0x0101));
}

}  // namespace
}  // namespace engine::audio
