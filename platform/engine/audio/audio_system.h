// The world's sound: one audio device, stepped once per frame on the unscaled clock.
#pragma once

#include <vector>

#include "platform/engine/audio/device.h"
#include "platform/engine/core/object.h"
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

  void onDraw(World& world) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void attach(AudioSource& source);
  void detach(AudioSource& source);
  void attach(AudioListener& listener);
  void detach(AudioListener& listener);

  audio::Device device_;
  std::vector<Ref<AudioSource>> sources_;      // enabled sources
  std::vector<Ref<AudioListener>> listeners_;  // enabled listeners, first enabled first
};

}  // namespace engine
