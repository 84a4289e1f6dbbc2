// The player's footsteps: a step sound at the pace the motor moves, on the body's AudioSource.
#pragma once

#include <vector>

#include "platform/engine/audio/clip.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/component.h"

namespace kit {

// On the player body, beside KitPlayerMotor. While the body moves on the ground, one of `sounds` (picked at
// random, never the same twice running when there are several) plays every walk, run or crouch interval of
// game time; the first step comes half an interval after the body starts moving. Swimming, falling and standing
// still make none. Needs an AudioSource on the same object.
class KitFootsteps : public engine::Component {
  QV_COMPONENT(KitFootsteps)
 public:
  std::vector<engine::audio::ClipPtr> sounds;
  float walkInterval = 0.5f;    // s between steps, > 0
  float runInterval = 0.32f;    // sprinting
  float crouchInterval = 0.7f;  // crouched or prone
  float walkVolume = 0.55f;     // [0, 1]
  float runVolume = 0.85f;
  float crouchVolume = 0.25f;

  // --- state ---
  int steps = 0;  // steps played so far

 protected:
  void update() override;

 private:
  float untilStep_ = 0.0f;
  bool wasMoving_ = false;
  int last_ = -1;
  // Its own generator: stepping must not move the game's seeded sequence.
  engine::Random rng_{0xf00757e9};
};

}  // namespace kit
