// Footsteps paced by the motor.
#include "platform/kit/kit_footsteps.h"

#include <algorithm>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/kit/kit_player_motor.h"

namespace kit {

// Counts down to the next footstep while the motor moves on the ground, and plays a random clip
// when the countdown ends. Stopping, or having no sounds, clears wasMoving_, so the next start
// begins with a fresh half interval.
const engine::MethodTable& KitFootsteps::staticMethods() {
  static const engine::MethodTable table(&engine::Component::staticMethods());
  return table;
}

void KitFootsteps::update() {
  const KitPlayerMotor* motor = gameObject().getComponent<KitPlayerMotor>();
  const bool walking = motor != nullptr && motor->enabled() && motor->moving && motor->grounded && !motor->swimming;
  if (!walking || sounds.empty()) {
    wasMoving_ = false;
    return;
  }
  const bool low = motor->crouched || motor->prone;
  const float interval = std::max(0.05f, low ? crouchInterval : motor->sprinting ? runInterval : walkInterval);
  if (!wasMoving_) {
    wasMoving_ = true;
    untilStep_ = interval * 0.5f;
  }
  untilStep_ -= world().time().deltaTime();
  if (untilStep_ > 0.0f) return;
  // Adding rather than assigning keeps the overshoot, so the pace holds: a step 0.02 s late makes
  // the next wait 0.02 s shorter.
  untilStep_ += interval;
  int pick = 0;
  if (sounds.size() > 1) {
    // A step never repeats the one before it: the same sample twice running sounds mechanical.
    pick = rng_.range(0, static_cast<int>(sounds.size()) - 1);
    // Steps over the last clip: with four sounds and last_ at 1, a draw of 0 stays, while 1 and 2
    // become 2 and 3.
    if (pick >= last_ && last_ >= 0) ++pick;
  }
  last_ = pick;
  const float volume = low ? crouchVolume : motor->sprinting ? runVolume : walkVolume;
  if (auto* source = gameObject().getComponent<engine::AudioSource>())
    source->playOneShot(sounds[static_cast<size_t>(pick)], std::clamp(volume, 0.0f, 1.0f));
  ++steps;
}

}  // namespace kit
