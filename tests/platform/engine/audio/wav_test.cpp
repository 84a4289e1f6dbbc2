// WAV files: what reads back, and that broken files are rejected with the file's name.
#include "platform/engine/audio/wav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace engine::audio {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, named after the process and the test, so runs side by side don't
// overwrite each other's files. The folder and its contents go in TearDown, which also runs after
// a failed assertion.
class WavFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv_wav_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the path is returned and loadWav opens it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  fs::path dir_;
};

// Minimal PCM file with a chosen header, so each broken case changes one thing.
std::vector<uint8_t> pcmFile(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& data, const std::vector<uint8_t>& extraChunk = {}) {
  std::vector<uint8_t> out;
  // WAV numbers are stored low byte first. Writing them byte by byte gives that order on any
  // machine.
  auto u16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  // Copies exactly four characters, without the string's terminating zero.
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header. The 36 is 4 for the WAVE tag, 24 for the
  // format chunk with its header and 8 for the data chunk's header.
  u32(static_cast<uint32_t>(36 + extraChunk.size() + data.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(format);
  u16(channels);
  u32(rate);
  // Bytes per second: 44100 Hz mono at 16 bits gives 88200. The next field is the bytes per frame,
  // 2 in that case.
  u32(rate * channels * bits / 8);
  u16(channels * bits / 8);
  u16(bits);
  // Copied as it is, so the caller must supply the chunk's tag, size and any pad byte.
  out.insert(out.end(), extraChunk.begin(), extraChunk.end());
  tag("data");
  u32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST_F(WavFiles, StereoSixteenBitRoundTrips) {
  std::vector<int16_t> samples;
  // The values run from -30000 to 31969, so they cover both signs without overflowing 16 bits. The
  // 2000 samples are 1000 stereo frames, the count expected below.
  for (int i = 0; i < 2000; ++i) samples.push_back(static_cast<int16_t>(i * 31 - 30000));
  const Clip clip("pair", 2, 22050, samples);
  const fs::path p = dir_ / "pair.wav";
  ASSERT_TRUE(writeWav(p, clip));

  const ClipLoadResult r = loadWav(p);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.clip->name(), "pair");
  EXPECT_EQ(r.clip->channels(), 2);
  EXPECT_EQ(r.clip->sampleRate(), 22050);
  EXPECT_EQ(r.clip->samples(), samples);
  EXPECT_EQ(r.clip->frames(), 1000);
  EXPECT_DOUBLE_EQ(r.clip->length(), 1000.0 / 22050.0);
}

TEST_F(WavFiles, EightBitIsUnsignedAndWidened) {
  // An odd-sized chunk before the data is skipped with its pad byte.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  const ClipLoadResult r = loadWav(write("byte.wav", pcmFile(1, 1, 8000, 8, {0, 128, 255, 64}, list)));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.clip->channels(), 1);
  // Eight-bit samples have their middle at 128, so each becomes (value - 128) * 256: 255 gives 127
  // * 256 = 32512 and 64 gives -16384. The top value therefore stops short of 32767.
  EXPECT_EQ(r.clip->samples(), (std::vector<int16_t>{-32768, 0, 32512, -16384}));
  EXPECT_DOUBLE_EQ(r.clip->length(), 4.0 / 8000.0);
}

struct BadWav {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* expected;  // part of the message after the file name
};

TEST_F(WavFiles, BrokenFilesAreRejectedNamingTheFile) {
  const std::vector<uint8_t> data(400, 0x11);
  std::vector<uint8_t> truncatedData = pcmFile(1, 1, 44100, 16, data);
  // Cuts the file but not its header, which still declares 400 bytes while 390 remain.
  truncatedData.resize(truncatedData.size() - 10);
  std::vector<uint8_t> truncatedHeader = pcmFile(1, 1, 44100, 16, data);
  // The format chunk's body starts at byte 20 and takes 16, so a cut at 30 falls inside it.
  truncatedHeader.resize(30);
  std::vector<uint8_t> noData = pcmFile(1, 1, 44100, 16, {});
  // Removes the data chunk's 8-byte header, which leaves a complete format chunk with nothing
  // after it.
  noData.resize(noData.size() - 8);
  std::vector<uint8_t> notRiff = pcmFile(1, 1, 44100, 16, data);
  notRiff[0] = 'X';

  const std::vector<BadWav> cases = {
      {"empty.wav", {}, "not a WAV file"},
      {"not_riff.wav", notRiff, "no RIFF/WAVE header"},
      {"cut_data.wav", truncatedData, "truncated: the data chunk declares 400 bytes but only 390 follow"},
      {"cut_header.wav", truncatedHeader, "truncated"},
      {"no_data.wav", noData, "truncated: no data chunk"},
      {"float.wav", pcmFile(3, 1, 44100, 32, data), "unsupported encoding 3"},
      {"surround.wav", pcmFile(1, 6, 44100, 16, data), "unsupported channel count 6"},
      {"deep.wav", pcmFile(1, 1, 44100, 24, data), "unsupported sample size 24 bits"},
      {"slow.wav", pcmFile(1, 1, 100, 16, data), "unsupported sample rate 100 Hz"},
  };
  for (const BadWav& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path p = write(c.name, c.bytes);
    const ClipLoadResult r = loadWav(p);
    EXPECT_FALSE(r);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the full path.
    EXPECT_EQ(r.error.rfind(p.string() + ": ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
  }
}

TEST_F(WavFiles, MissingFileIsAnError) {
  const fs::path p = dir_ / "absent.wav";
  const ClipLoadResult r = loadWav(p);
  EXPECT_FALSE(r);
  // Compared whole, unlike the broken files above, where a part of the message is enough.
  EXPECT_EQ(r.error, p.string() + ": cannot open the file");
}

}  // namespace
}  // namespace engine::audio
