// A scene object's sound emitter: a clip, its settings, and voices that follow the object.
#include "platform/engine/audio/audio_source.h"

#include <algorithm>

#include "platform/engine/audio/audio_system.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {

// Turns a component's fields into device settings and playback calls. Enabling creates a device
// source and registers the component with the world's AudioSystem; disabling undoes both. Between
// the two, play() and playOneShot() push the current fields at once, and the system refreshes them
// each draw while the source plays. The handle ties it together: playing needs it to be valid.
const MethodTable& AudioSource::staticMethods() {
  static const MethodTable table = [] {
    MethodTable t(&Component::staticMethods());
    t.method("play", &AudioSource::play).method("stop", &AudioSource::stop);
    return t;
  }();
  return table;
}

AudioSource* AudioSource::playClipAtPoint(World& world, const audio::ClipPtr& clip, const glm::vec3& position,
                                          float volume, float maxDistance) {
  // Checked before the object is created, so a refused call leaves nothing behind in the world.
  if (!clip || world.system<AudioSystem>() == nullptr) return nullptr;
  GameObject& go = world.createObject("One shot audio");
  go.transform().setPosition(position);
  auto& source = go.addComponent<AudioSource>();
  // The explicit play() below is the one start; a later enable must not start the clip again.
  source.playOnAwake = false;
  source.clip = clip;
  source.volume = volume;
  source.spatialBlend = 1.0f;
  // Keeps the roll-off range from collapsing: with minDistance 1, a maxDistance of 0.5 becomes
  // 1.01.
  source.maxDistance = std::max(maxDistance, source.minDistance + 0.01f);
  source.play();
  // Removal waits on game time, so while time stands still the object outlives the sound: never the other way.
  world.destroy(go, static_cast<float>(clip->length()) + 0.1f);
  // The object is already due for removal, so callers must not keep this pointer beyond the clip's
  // length.
  return &source;
}

audio::SourceDef AudioSource::sourceDef() const {
  audio::SourceDef d;
  d.volume = volume;
  d.pitch = pitch;
  d.spatialBlend = spatialBlend;
  d.dopplerLevel = dopplerLevel;
  d.bypassEffects = bypassEffects;
  d.bypassListenerEffects = bypassListenerEffects;
  d.bypassReverbZones = bypassReverbZones;
  d.minDistance = minDistance;
  d.maxDistance = maxDistance;
  d.loop = loop;
  d.position = transform().position();
  return d;
}

audio::Device* AudioSource::device() const {
  AudioSystem* sys = world().system<AudioSystem>();
  return sys != nullptr ? &sys->device() : nullptr;
}

// Without a system the handle stays empty and the source is not attached, so later play calls do
// nothing.
void AudioSource::onEnable() {
  AudioSystem* sys = world().system<AudioSystem>();
  if (sys == nullptr) {
    if (!warnedNoSystem_) {
      warnedNoSystem_ = true;
      logError("AudioSource on '" + gameObject().path() + "': the world has no AudioSystem; it plays nothing");
    }
    return;
  }
  // The handle must exist before play() below, which refuses to run without a valid one.
  handle_ = sys->device().createSource(sourceDef());
  sys->attach(*this);
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  if (AudioSystem* sys = world().system<AudioSystem>()) {
    sys->device().destroySource(handle_);
    sys->detach(*this);
  }
  // A cleared handle makes ready() fail until the next enable creates a new source.
  handle_ = {};
}

// Stays silent when there is no device, because onEnable() has reported that already; a warning
// here means the component has no live device source.
bool AudioSource::ready(const char* what) {
  audio::Device* dev = device();
  if (dev != nullptr && dev->valid(handle_)) return true;
  if (dev != nullptr) logWarning("AudioSource on '" + gameObject().path() + "': cannot " + what + " while disabled");
  return false;
}

void AudioSource::play() {
  if (!ready("play")) return;
  if (!clip) {
    logWarning("AudioSource on '" + gameObject().path() + "': play without a clip");
    return;
  }
  // ready() has shown the handle to be valid, so settings() is dereferenced unchecked. The fields
  // are written now because the draw step skips idle sources, whose settings may be old.
  audio::Device& dev = *device();
  *dev.settings(handle_) = sourceDef();
  dev.play(handle_, clip);
  world().system<AudioSystem>()->notePlayed(*clip, world().time().unscaledTimeAsDouble());
}

void AudioSource::playOneShot(const audio::ClipPtr& oneShot, float volumeScale) {
  if (!ready("playOneShot")) return;
  if (!oneShot) {
    logWarning("AudioSource on '" + gameObject().path() + "': playOneShot without a clip");
    return;
  }
  audio::Device& dev = *device();
  *dev.settings(handle_) = sourceDef();
  // The scale is passed separately from the settings, so it affects this voice and not the
  // source's volume.
  dev.playOneShot(handle_, oneShot, volumeScale);
  world().system<AudioSystem>()->notePlayed(*oneShot, world().time().unscaledTimeAsDouble());
}

void AudioSource::stop() {
  // Skips ready(), so stopping a disabled source gives no warning.
  if (audio::Device* dev = device()) dev->stop(handle_);
}

bool AudioSource::isPlaying() const {
  const audio::Device* dev = device();
  return dev != nullptr && dev->isPlaying(handle_);
}

float AudioSource::time() const {
  const audio::Device* dev = device();
  return dev != nullptr ? static_cast<float>(dev->time(handle_)) : 0.0f;
}

}  // namespace engine
