// The ears of the scene; master volume and pause for the whole process.
#include "platform/engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

// Holds one volume and pause setting for the process and registers enabled listeners with their
// world's AudioSystem. The system reads both settings in its draw step, so a change reaches the
// device at the next draw.
struct ListenerState {
  float volume = 1.0f;
  bool paused = false;
};
// Built on first use, so the static setters work before any listener exists.
ListenerState& state() {
  static ListenerState s;
  return s;
}

}  // namespace

const MethodTable& AudioListener::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

void AudioListener::setVolume(float volume) {
  // NaN would pass through clamp, so non-finite input becomes full volume.
  state().volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}
float AudioListener::volume() { return state().volume; }
void AudioListener::setPause(bool paused) { state().paused = paused; }
bool AudioListener::pause() { return state().paused; }

void AudioListener::onEnable() {
  if (AudioSystem* sys = world().system<AudioSystem>()) sys->attach(*this);
}

void AudioListener::onDisable() {
  if (AudioSystem* sys = world().system<AudioSystem>()) sys->detach(*this);
}

}  // namespace engine
