// A scene object's sound emitter: a clip, its settings, and voices that follow the object.
#pragma once

#include "platform/engine/audio/clip.h"
#include "platform/engine/audio/device.h"
#include "platform/engine/core/component.h"

namespace engine {

// Needs an AudioSystem in the world; without one it logs an error once and plays nothing. The
// fields can be changed at any time; they are heard from the next frame, and play() and
// playOneShot() apply them at once. Disabling the component (or deactivating its object) stops
// its voices. Playback runs on unscaled time: the time scale does not slow or stop it.
class AudioSource : public Component {
  QV_COMPONENT(AudioSource)
 public:
  audio::ClipPtr clip;         // what play() plays
  float volume = 1.0f;         // [0, 1]
  float pitch = 1.0f;          // [0, 3]; 2 plays twice as fast, so ends in half the time
  float spatialBlend = 0.0f;   // [0, 1]: 0 flat, 1 fully 3D
  float dopplerLevel = 1.0f;   // [0, 5]; kept, no Doppler shift is rendered
  bool bypassEffects = false;  // kept; there are no effects to bypass
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  float minDistance = 1.0f;    // metres: full volume up to here
  float maxDistance = 500.0f;  // metres: the linear roll-off reaches silence here
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` each time the component is enabled

  // Plays `clip` from its start on the main voice (restarting it if it plays).
  void play();
  // Plays `oneShot` once on a voice of its own, over whatever already plays; `volumeScale`
  // [0, 1] multiplies `volume` for that voice. Later changes of pitch and volume apply to it too.
  void playOneShot(const audio::ClipPtr& oneShot, float volumeScale = 1.0f);
  // Ends every voice of this source.
  void stop();
  // True while the main voice or any one-shot has not reached its end.
  bool isPlaying() const;
  // Seconds into `clip` of the main voice; 0 when it is not playing.
  float time() const;

  // The device settings these fields and the object's world position make.
  audio::SourceDef sourceDef() const;

  // Plays `clip` once, fully 3D, from a short-lived object at `position` in the active scene (heard up to
  // `maxDistance` metres), removed once the clip has played. Returns the source, or nullptr (nothing made)
  // without a clip or an AudioSystem.
  static AudioSource* playClipAtPoint(World& world, const audio::ClipPtr& clip, const glm::vec3& position,
                                      float volume = 1.0f, float maxDistance = 60.0f);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  audio::Device* device() const;
  bool ready(const char* what);

  audio::SourceHandle handle_;
  bool warnedNoSystem_ = false;
};

}  // namespace engine
