// Streaming WAV writer: the header goes first with empty sizes, which finish() fills in.
#include "platform/engine/audio/wav_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine::audio {
namespace {

// Streams float audio into a 16-bit PCM WAV file without holding it in memory. The constructor
// writes a complete header for an empty file, append() converts and writes samples while counting
// frames, and finish() seeks back to store the two sizes that follow from that count. finish()
// does its work once, from the destructor if nobody called it earlier, and append() ignores data
// after it. Integers are written low byte first, whatever the host's order.
template <class T>
void put(std::ofstream& out, T v) {
  std::array<char, sizeof(T)> b{};
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff);
  out.write(b.data(), b.size());
}

// 12 bytes of RIFF header, 24 of fmt chunk and 8 of data header. The offsets in finish() depend on
// this layout.
constexpr std::streamoff kHeaderBytes = 44;
// A RIFF size is 32 bits; stop before the data would overflow it.
constexpr int64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - kHeaderBytes;

}  // namespace

WavRecorder::WavRecorder(const std::filesystem::path& file, int channels, int sampleRate)
    : file_(file), channels_(std::clamp(channels, 1, 2)), rate_(sampleRate) {
  // The error code only keeps create_directories() from throwing; a directory that could not be
  // made shows up as a failed open.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error_ = "cannot write the audio to " + file.string();
    return;
  }
  const uint16_t blockAlign = static_cast<uint16_t>(channels_ * 2);
  out_.write("RIFF", 4);
  put<uint32_t>(out_, 36);  // filled in by finish()
  out_.write("WAVEfmt ", 8);
  put<uint32_t>(out_, 16);
  put<uint16_t>(out_, 1);  // PCM
  put<uint16_t>(out_, static_cast<uint16_t>(channels_));
  put<uint32_t>(out_, static_cast<uint32_t>(rate_));
  put<uint32_t>(out_, static_cast<uint32_t>(rate_) * blockAlign);
  put<uint16_t>(out_, blockAlign);
  put<uint16_t>(out_, 16);
  out_.write("data", 4);
  put<uint32_t>(out_, 0);
  if (!out_) error_ = "cannot write the audio to " + file.string();
}

WavRecorder::~WavRecorder() { finish(); }

void WavRecorder::append(const std::vector<float>& interleaved) {
  if (finished_ || !ok() || interleaved.empty()) return;
  // The division drops an incomplete last frame: 5 floats in stereo make 2 frames.
  const int64_t frames = static_cast<int64_t>(interleaved.size()) / channels_;
  // Tested in 64 bits and before anything is written, so a block goes in whole or not at all.
  if ((frames_ + frames) * channels_ * 2 > kMaxDataBytes) return;  // the file is full; the rest is dropped
  buffer_.resize(static_cast<size_t>(frames * channels_));
  for (size_t i = 0; i < buffer_.size(); ++i) {
    // NaN has to be replaced first, as clamp would pass it on to lround, whose result would then
    // be unspecified.
    const float v = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
    buffer_[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  for (int16_t s : buffer_) put<uint16_t>(out_, static_cast<uint16_t>(s));
  frames_ += frames;
  if (!out_) error_ = "cannot write the audio to " + file_.string();
}

bool WavRecorder::finish() {
  if (finished_) return ok();
  // Set before the work, so the destructor's call after an explicit finish() does not repeat it.
  finished_ = true;
  if (!out_.is_open()) return false;
  // Fits in 32 bits because append() enforces the limit. 1000 stereo frames give 4000 here and
  // 4036 for the RIFF size.
  const uint32_t data = static_cast<uint32_t>(frames_ * channels_ * 2);
  // Offset 4 holds the RIFF size, offset 40 the size of the data chunk.
  out_.seekp(4);
  put<uint32_t>(out_, 36 + data);
  out_.seekp(40);
  put<uint32_t>(out_, data);
  out_.close();
  // close() flushes what is still buffered, so a full disk may show only now. An earlier message
  // is kept.
  if (!out_ && error_.empty()) error_ = "cannot write the audio to " + file_.string();
  return ok();
}

}  // namespace engine::audio
