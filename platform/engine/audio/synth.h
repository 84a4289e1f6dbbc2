// Clips made in code, so the game has sounds without shipped assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

enum class LayerWave { Sine, Square, Triangle, Sawtooth, Noise };

// One voice of a layered sound: a tone whose pitch glides, or noise through a low-pass whose cut-off glides,
// shaped by a linear attack and an exponential decay.
struct LayerDef {
  LayerWave wave = LayerWave::Sine;
  float start = 0.0f;    // s into the clip, [0, 10]
  float seconds = 0.2f;  // (0, 10]
  // Tones: the pitch at the start and at the end (the glide is exponential), Hz, [20, sampleRate / 2].
  // Noise: the low-pass cut-off at the start and at the end; 0 for both leaves the noise unfiltered.
  float fromHz = 440.0f;
  float toHz = 440.0f;
  float amplitude = 0.5f;     // peak, [0, 1]
  float attack = 0.003f;      // s of linear rise, [0, seconds]
  float decay = 0.0f;         // exponential fall per second after the attack, [0, 500]; 0 holds the level
  float lowpassHz = 0.0f;     // tones only: a low-pass cut-off that softens the wave, Hz; 0 for none
  float vibratoHz = 0.0f;     // pitch wobble rate, [0, 40] Hz
  float vibratoDepth = 0.0f;  // and depth, [0, 12] semitones
  uint64_t seed = 1;          // noise: its own generator, so making a clip never moves the game's random sequence
};

struct LayeredDef {
  std::vector<LayerDef> layers;
  int sampleRate = 22050;  // Hz, [8000, 192000]
  std::string name = "sound";
};

// Mono clips. Out-of-range fields are clamped into the documented limits.
ClipPtr synthTone(const ToneDef& def);
ClipPtr synthNoise(const NoiseDef& def);
ClipPtr synthGunshot(const GunshotDef& def);
// The layers mixed (each ends with a 5 ms fade against clicks); a mix that would clip is scaled down to fit.
// The clip lasts until the last layer ends.
ClipPtr synthLayers(const LayeredDef& def);

}  // namespace engine::audio
