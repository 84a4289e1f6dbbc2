// The sound output and its voices: OpenAL Soft renders, the game's own clock decides what plays.
//
// Headless runs step frames far faster than real time, so "is playing" cannot be read from
// OpenAL. Each voice keeps its play position here, advanced by the unscaled frame delta passed
// to update() times the source's pitch; a non-looping voice ends once it reaches its clip's
// length. OpenAL only mirrors that state for the real output.
//
// Positions use the engine's axes (+x right, +y up, +z forward); the device converts them for
// OpenAL, which is right-handed. Distance attenuation is linear and clamped: full volume up to a
// source's minimum distance, silence at its maximum distance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/audio/clip.h"

namespace engine::audio {

enum class OutputRequest {
  Auto,      // an output device; failing that a loopback device; failing that silence
  Loopback,  // a loopback device only, rendered on request (tests, offline rendering)
  Silent,    // no OpenAL at all; voices still keep time
};

enum class Output { Device, Loopback, Silent };

struct DeviceDef {
  OutputRequest output = OutputRequest::Auto;
  // OpenAL Soft driver list, as ALSOFT_DRIVERS takes it ("pulse,alsa", "null"). Empty: keep the
  // environment's ALSOFT_DRIVERS, or "null" on a machine with no sound card. It can only take
  // effect for the first device of the process; later devices log a warning if theirs differs.
  std::string drivers;
  // A run without a window or a listener: forces the null driver.
  bool headless = false;
  // OpenAL device name; empty = the driver's default device.
  std::string deviceName;
  // OpenAL sources kept for voices, [1, 255]. Voices beyond this keep time but are not heard.
  int maxVoices = 64;
  // Output rate of a loopback device in Hz, [8000, 192000]; its output is stereo float.
  int loopbackRate = 44100;
};

struct SourceDef {
  float volume = 1.0f;        // [0, 1]
  float pitch = 1.0f;         // playback rate, [0, 3]; 0 holds every voice where it is
  float spatialBlend = 0.0f;  // [0, 1]: 0 plays flat (no panning or attenuation), 1 fully 3D
  float dopplerLevel = 1.0f;  // [0, 5]; kept for callers, no Doppler shift is rendered
  // Kept for callers; the device applies no effects, listener effects or reverb to bypass.
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  float minDistance = 1.0f;    // metres, > 0: full volume up to here
  float maxDistance = 500.0f;  // metres, > minDistance: the linear roll-off reaches silence here
  bool loop = false;           // the main voice starts over at its end; one-shots never loop
  glm::vec3 position{0.0f};    // world position
};

// Names a source of one device; stale once the source is destroyed (generations never repeat
// for a slot until 2^32 reuses).
struct SourceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = no source
  explicit operator bool() const { return generation != 0; }
  bool operator==(const SourceHandle&) const = default;
};

class Device {
 public:
  explicit Device(const DeviceDef& def = {});
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The output opens when it is first needed: the first voice that starts, or a call to output(),
  // outputName() or render(). Until then no OpenAL call is made; settings, the listener and voices
  // keep their state as on any output, and apply once it opens.
  Output output() const;
  // The OpenAL device's name, "loopback" or "silent".
  const std::string& outputName() const;
  // Frames per second that render() mixes (DeviceDef::loopbackRate, clamped).
  int loopbackRate() const;
  // The output has been opened (or found unavailable) already.
  bool opened() const;

  SourceHandle createSource(const SourceDef& def = {});
  // Ends the source's voices; the handle turns stale.
  void destroySource(SourceHandle source);
  bool valid(SourceHandle source) const;
  // The source's settings, heard from the next update (play and playOneShot apply them at once).
  // nullptr for a stale handle; never keep the pointer across frames.
  SourceDef* settings(SourceHandle source);
  const SourceDef* settings(SourceHandle source) const;

  // Plays `clip` on the source's main voice from its start, replacing what that voice played.
  void play(SourceHandle source, const ClipPtr& clip);
  // Plays `clip` once on a voice of its own, over the main voice and earlier one-shots.
  // `volumeScale` [0, 1] multiplies the source volume for this voice. A source keeps at most
  // kMaxOneShots; a further one ends the oldest.
  void playOneShot(SourceHandle source, const ClipPtr& clip, float volumeScale = 1.0f);
  // Ends every voice of the source.
  void stop(SourceHandle source);
  // True while any voice of the source (main or one-shot) has not reached its end.
  bool isPlaying(SourceHandle source) const;
  int voiceCount(SourceHandle source) const;
  // Position of the main voice in its clip in seconds; 0 when it is not playing.
  double time(SourceHandle source) const;

  void setListener(const glm::vec3& position, const glm::quat& rotation);
  // Master volume, [0, 1].
  void setMasterVolume(float volume);
  float masterVolume() const;
  // A paused device holds every voice where it is.
  void setPaused(bool paused);
  bool paused() const;

  // Advances every voice by `unscaledDt` seconds of the game's clock, ends voices that reached
  // their end and passes the current settings to OpenAL. A negative or non-finite delta counts 0.
  void update(float unscaledDt);

  // Loopback devices only: mixes `frames` stereo frames (interleaved float, left then right)
  // into `out`. False, with `out` emptied, on other outputs.
  bool render(int frames, std::vector<float>& out);

  // Voices playing on all sources, and how many of them have an OpenAL source (are heard).
  int activeVoices() const;
  int audibleVoices() const;

  static constexpr int kMaxOneShots = 32;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::audio
