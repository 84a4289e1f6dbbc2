// Writes the mixed output of a loopback device to a 16-bit PCM WAV file as it is rendered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::audio {

class WavRecorder {
 public:
  // Opens `file` for writing (its folder is created); error() says why when it cannot be.
  WavRecorder(const std::filesystem::path& file, int channels, int sampleRate);
  // Finishes the file.
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Appends interleaved float samples (-1..1; beyond that they are clipped).
  void append(const std::vector<float>& interleaved);
  // Writes the sizes into the header and closes the file; later appends are ignored. False on a write error.
  bool finish();
  int64_t frames() const { return frames_; }

 private:
  std::ofstream out_;
  std::filesystem::path file_;
  int channels_;
  int rate_;
  int64_t frames_ = 0;
  bool finished_ = false;
  std::string error_;
  std::vector<int16_t> buffer_;
};

}  // namespace engine::audio
