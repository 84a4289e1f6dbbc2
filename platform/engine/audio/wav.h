// Reading and writing RIFF/WAVE files of 8- or 16-bit PCM, mono or stereo.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio/clip.h"

namespace engine::audio {

// Either a clip or a message that names the file and what is wrong with it.
struct ClipLoadResult {
  ClipPtr clip;
  std::string error;
  explicit operator bool() const { return clip != nullptr; }
};

// Loads a WAV file; the clip is named after the file's stem.
ClipLoadResult loadWav(const std::filesystem::path& file);
// Decodes WAV bytes; `sourceName` names the origin in error messages and becomes the clip name.
ClipLoadResult decodeWav(std::span<const uint8_t> bytes, std::string_view sourceName);

// 16-bit PCM WAV bytes of a clip.
std::vector<uint8_t> encodeWav(const Clip& clip);
// Writes encodeWav(clip) to `file`; false with `error` set when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const Clip& clip, std::string* error = nullptr);

}  // namespace engine::audio
