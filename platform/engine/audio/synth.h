// Clips made in code, so the game has sounds without shipped assets.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/audio/clip.h"

namespace engine::audio {

enum class Waveform { Sine, Square, Triangle, Sawtooth };

struct ToneDef {
  float frequency = 440.0f;  // Hz, [20, sampleRate / 2]
  float seconds = 0.5f;      // (0, 60]
  float amplitude = 0.5f;    // peak, [0, 1]
  Waveform waveform = Waveform::Sine;
  float fadeSeconds = 0.005f;  // linear fade in and out against clicks, [0, seconds / 2]
  int sampleRate = 44100;      // Hz, [8000, 192000]
  std::string name = "tone";
};

struct NoiseDef {
  float seconds = 0.5f;    // (0, 60]
  float amplitude = 0.3f;  // peak, [0, 1]
  uint64_t seed = 1;       // own generator, so making a clip never moves the game's random sequence
  int sampleRate = 44100;
  std::string name = "noise";
};

// A short burst: a noise crack that decays fast over a low thump that falls in pitch.
struct GunshotDef {
  float seconds = 0.4f;       // (0, 60]
  float amplitude = 0.9f;     // peak, [0, 1]
  float decayPerSecond = 16;  // exponential decay rate of the crack, [1, 200]
  float thumpHz = 110.0f;     // start frequency of the thump, [20, 1000]; it falls to half
  uint64_t seed = 7;
  int sampleRate = 44100;
  std::string name = "gunshot";
};

// Mono clips. Out-of-range fields are clamped into the documented limits.
ClipPtr synthTone(const ToneDef& def);
ClipPtr synthNoise(const NoiseDef& def);
ClipPtr synthGunshot(const GunshotDef& def);

}  // namespace engine::audio
