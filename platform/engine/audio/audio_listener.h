// The ears of the scene, usually on the main camera; master volume and pause for the whole process.
#pragma once

#include "platform/engine/core/component.h"

namespace engine {

// The world's AudioSystem hears from the first enabled listener's position and rotation. The
// volume and pause are process-wide, like the single sound output they control.
class AudioListener : public Component {
  QV_COMPONENT(AudioListener)
 public:
  // Master volume, [0, 1] (clamped); 1 at start.
  static void setVolume(float volume);
  static float volume();
  // While paused every voice holds where it is; false at start.
  static void setPause(bool paused);
  static bool pause();

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
