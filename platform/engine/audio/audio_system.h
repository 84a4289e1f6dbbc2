// The world's sound: one audio device, stepped once per frame on the unscaled clock.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/device.h"
#include "platform/engine/audio/wav_recorder.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/status.h"
#include "platform/engine/core/system.h"

namespace engine {

class AudioListener;
class AudioSource;

// Add it to the world before scenes load: world.addSystem<AudioSystem>(deviceDef). In the draw
// phase (after every per-frame call of the frame) it moves the listener to the first enabled
// AudioListener, applies AudioListener's process-wide volume and pause, moves each playing
// source's voices to its object's world position and advances every voice by the frame's
// unscaled delta: sounds play on while the time scale is 0, and stop only when paused.
class AudioSystem : public System {
 public:
  explicit AudioSystem(const audio::DeviceDef& def = {});
  ~AudioSystem() override;

  audio::Device& device() { return device_; }
  const audio::Device& device() const { return device_; }

  // Writes everything the device mixes from now on to `file` (16-bit PCM stereo WAV at the loopback rate):
  // each frame renders exactly the frame's unscaled time, so a sound at game time t lies at t in the file.
  // Needs a loopback device (DeviceDef::output = Loopback); fails, saying why, otherwise or when the file
  // cannot be written.
  Status recordTo(const std::filesystem::path& file);
  // Finishes the file (also done when the system goes away); false with a message on a write error.
  Status finishRecording();
  bool recording() const { return recorder_ != nullptr; }

  // The sounds started so far (the latest kPlayLogSize), for run reports: which clip, at what unscaled time.
  struct Played {
    std::string clip;
    double time;
  };
  const std::vector<Played>& played() const { return played_; }
  static constexpr size_t kPlayLogSize = 1000;

  // The listener that is heard: the first enabled one; null when there is none.
  const AudioListener* activeListener() const;

  void onDraw(World& world) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void attach(AudioSource& source);
  void detach(AudioSource& source);
  void attach(AudioListener& listener);
  void detach(AudioListener& listener);
  void notePlayed(const audio::Clip& clip, double unscaledTime);

  audio::Device device_;
  std::unique_ptr<audio::WavRecorder> recorder_;
  double renderDebt_ = 0.0;  // frames owed to the file, fractional
  std::vector<float> rendered_;
  std::vector<Played> played_;
  std::vector<Ref<AudioSource>> sources_;      // enabled sources
  std::vector<Ref<AudioListener>> listeners_;  // enabled listeners, first enabled first
};

}  // namespace engine
