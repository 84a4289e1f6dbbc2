// Reading and writing RIFF/WAVE files of 8- or 16-bit PCM, mono or stereo.
#include "platform/engine/audio/wav.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::audio {
namespace {

// Converts between clips and the bytes of WAV files. Decoding walks the chunks, takes the layout
// of the samples from the fmt chunk and returns at the first data chunk; a failure yields a result
// with no clip and a message that starts with the source. loadWav() and writeWav() only add file
// access around decodeWav() and encodeWav(), with the whole file held in memory. Numbers are
// assembled byte by byte in little-endian order, so the host's byte order does not matter.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; p[3] << 24 as a plain int could run into the sign bit.
uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// Writes the low 16 bits and drops the rest, which lets putU32() pass its two halves.
void putU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  putU16(out, v & 0xFFFF);
  putU16(out, v >> 16);
}
// Takes exactly four characters and writes no terminator.
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

ClipLoadResult fail(std::string_view source, const std::string& what) {
  return {nullptr, std::string(source) + ": " + what};
}

std::string stemOf(std::string_view sourceName) {
  return std::filesystem::path(std::string(sourceName)).stem().string();
}

}  // namespace

ClipLoadResult decodeWav(std::span<const uint8_t> bytes, std::string_view sourceName) {
  // The 12 bytes are "RIFF", a size and "WAVE". The size is not consulted; the limits below come
  // from the number of bytes actually given.
  if (bytes.size() < 12) return fail(sourceName, "not a WAV file (shorter than a RIFF header)");
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail(sourceName, "not a WAV file (no RIFF/WAVE header)");

  bool haveFormat = false;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint16_t blockAlign = 0;
  size_t pos = 12;
  // A chunk header takes 8 bytes. Fewer left over end the walk and lead to the error at the
  // bottom.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = readU32(chunk + 4);
    const size_t bodyStart = pos + 8;
    // Cannot wrap, given the loop condition. Declared sizes are compared with this before the
    // bytes they cover are read.
    const size_t available = bytes.size() - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return fail(sourceName, "truncated: the fmt chunk is shorter than 16 bytes");
      const uint8_t* f = chunk + 8;
      uint16_t format = readU16(f);
      channels = readU16(f + 2);
      rate = readU32(f + 4);
      blockAlign = readU16(f + 12);
      bits = readU16(f + 14);
      if (format == kFormatExtensible) {
        // The sub-format GUID starts with the plain format code.
        if (size < 40 || available < 40) return fail(sourceName, "truncated: the extensible fmt chunk is incomplete");
        format = readU16(f + 24);
      }
      if (format != kFormatPcm)
        return fail(sourceName, "unsupported encoding " + std::to_string(format) + " (only PCM is read)");
      if (channels != 1 && channels != 2)
        return fail(sourceName, "unsupported channel count " + std::to_string(channels) + " (mono or stereo)");
      if (bits != 8 && bits != 16)
        return fail(sourceName, "unsupported sample size " + std::to_string(bits) + " bits (8 or 16)");
      if (rate < static_cast<uint32_t>(kMinSampleRate) || rate > static_cast<uint32_t>(kMaxSampleRate))
        return fail(sourceName, "unsupported sample rate " + std::to_string(rate) + " Hz");
      // 16-bit stereo must give 2 x 2 = 4. The sample loops below assume tightly packed samples,
      // so frames with padding are refused.
      if (blockAlign != channels * (bits / 8))
        return fail(sourceName, "inconsistent fmt chunk: block align " + std::to_string(blockAlign) + " for " +
                                    std::to_string(channels) + " x " + std::to_string(bits) + "-bit samples");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Without a format, bits would still be 0 and the division below would be by zero.
      if (!haveFormat) return fail(sourceName, "the data chunk comes before the fmt chunk");
      if (size > available)
        return fail(sourceName, "truncated: the data chunk declares " + std::to_string(size) + " bytes but only " +
                                    std::to_string(available) + " follow");
      // An incomplete sample at the end is dropped: 7 bytes of 16-bit data give 3 samples.
      const size_t count = size / (bits / 8);
      std::vector<int16_t> samples(count);
      const uint8_t* d = chunk + 8;
      if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
        // and 255 becomes 32512.
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((d[i] - 128) * 256);
      } else {
        // The cast reads the bits as two's complement: 0xFFFF becomes -1.
        for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(readU16(d + 2 * i));
      }
      // Catches an empty data chunk as well as a single sample in a stereo file.
      if (samples.size() < channels) return fail(sourceName, "the data chunk holds no sample frame");
      return {std::make_shared<const Clip>(stemOf(sourceName), channels, static_cast<int>(rate), std::move(samples)),
              {}};
    }
    // The fmt chunk passes through here too, since its branch only records the format. A chunk
    // with any other tag is skipped.
    if (size > available) return fail(sourceName, "truncated inside a chunk before the data chunk");
    pos = bodyStart + size + (size & 1u);  // chunks are padded to an even size
  }
  return fail(sourceName, haveFormat ? "truncated: no data chunk" : "truncated: no fmt chunk");
}

ClipLoadResult loadWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(file.string(), "cannot open the file");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail(file.string(), "read error");
  return decodeWav(bytes, file.string());
}

std::vector<uint8_t> encodeWav(const Clip& clip) {
  const auto dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
  const auto channels = static_cast<uint32_t>(clip.channels());
  const auto rate = static_cast<uint32_t>(clip.sampleRate());
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  putU32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putU32(out, 16);
  putU16(out, kFormatPcm);
  putU16(out, channels);
  putU32(out, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  putU32(out, rate * channels * 2);
  putU16(out, channels * 2);
  putU16(out, 16);
  putTag(out, "data");
  putU32(out, dataBytes);
  for (int16_t s : clip.samples()) putU16(out, static_cast<uint16_t>(s));
  return out;
}

bool writeWav(const std::filesystem::path& file, const Clip& clip, std::string* error) {
  const std::vector<uint8_t> bytes = encodeWav(clip);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Covers both a failed open and a failed write, since either leaves the stream in a failed
  // state.
  if (!out) {
    if (error) *error = file.string() + ": cannot write the file";
    return false;
  }
  return true;
}

}  // namespace engine::audio
