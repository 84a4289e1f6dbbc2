// Drives an NPC's articulated figure from the NPC's own state: its animator's state (idle, walk, run,
// aim, fire), how fast it moves, the hits it takes and its death.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace art {
class HumanoidAnimator;
}

namespace kit {

class KitNpcDamage;

// On the model object (the one with the Animator and the figure's art::HumanoidAnimator); the NPC's
// KitNpcDamage is found on it or a parent. Writes the figure's pose input every frame:
//   speed     from the NPC root's movement over the ground;
//   aim       rises while the animator is in "Aim" or "Fire" (or heads there), falls otherwise;
//   fireKick  on entering "Fire";
//   hitFlinch when the hit points drop;  deathTime from the death on.
class KitNpcBodyAnimator : public engine::Component {
  QV_COMPONENT(KitNpcBodyAnimator)
 public:
  float aimRate = 6.0f;      // per second the aim weight moves towards its target
  float kickDecay = 9.0f;    // per second, exponential
  float flinchDecay = 6.0f;  // per second, exponential

  // --- state ---
  float speed = 0.0f;  // smoothed ground speed, m/s
  int hitsSeen = 0;

 protected:
  void start() override;
  void update() override;

 private:
  engine::Ref<art::HumanoidAnimator> figure_;
  engine::Ref<KitNpcDamage> damage_;
  glm::vec3 lastRoot_{0.0f};
  float lastHitPoints_ = 0.0f;
  std::string lastState_;
  bool started_ = false;
};

}  // namespace kit
