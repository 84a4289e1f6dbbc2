// An NPC's weapon: one shot at the agent's last known target position, hit-tested through the physics layer
// against the agent's search mask, damaging whatever receiver it hits first.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"

namespace engine {
class AudioSource;
}

namespace kit {

class NpcAgent;

// What the last shot did, for effects and tests.
struct NpcShot {
  bool fired = false;    // a shot was taken (an agent was there to aim)
  bool hit = false;      // the ray met a collider
  bool damaged = false;  // that collider's object (or a parent) had a damage receiver
  engine::Ref<engine::GameObject> hitObject;
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f};  // unit
  glm::vec3 point{0.0f};      // where the ray stopped (its end when it hit nothing)
};

// Sits beside the NpcAgent it fires for. Fire() acts at once: the agent's combat routine owns the wind-up
// and recovery timing around it.
class KitNpcAttack : public engine::Component {
  QV_COMPONENT(KitNpcAttack)
 public:
  float damage = 10.0f;                            // hit points per hit, >= 0
  float range = 100.0f;                            // m, > 0
  float inaccuracy = 1.5f;                         // degrees: half-angle of the cone the shot may stray within, [0, 45]
  float force = 2.0f;                              // N·s push on a simulated body that is hit, >= 0
  engine::TransformRef muzzle;                     // where shots leave from; the agent's eye point when empty
  std::vector<engine::audio::ClipPtr> fireSounds;  // one picked at random per shot
  float fireVolume = 0.9f;                         // [0, 1]
  float fireMaxDistance = 60.0f;                   // m, the sound's audible range

  // Fires one shot now.
  void Fire();
  const NpcShot& lastShot() const { return lastShot_; }

 protected:
  void awake() override;

 private:
  glm::vec3 spread(const glm::vec3& direction) const;

  engine::Ref<engine::AudioSource> fireFx_;
  NpcShot lastShot_;
};

}  // namespace kit
