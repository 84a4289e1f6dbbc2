// An arrow or bolt: flies under gravity, hurts what it hits and sticks in it; a loose arrow can be picked up.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/hooks.h"

namespace engine {
class Scene;
}

namespace kit {

// Needs a BoxCollider and a Rigidbody on its object (launch() makes both). While flying and while stuck the body is
// kinematic and the collider a trigger; an arrow knocked loose (its `falling` flag, set when what it was stuck in
// goes away) falls as a simulated body, is tagged "Usable" and is picked up with the use key.
class KitArrow : public engine::Component, public Usable {
  QV_COMPONENT(KitArrow)

 public:
  glm::vec3 velocity{0.0f};  // m/s while flying
  float gravity = 9.81f;     // m/s²
  float damage = 60.0f;
  float hitForce = 2.0f;       // N·s into a simulated body that is hit
  float maxFlightTime = 8.0f;  // s before a miss is removed
  uint32_t hitMask = kPlayerShotMask;
  engine::Ref<engine::GameObject> shooter;
  bool shooterIsPlayer = true;
  int pickupWeapon = -1;  // weaponOrder position that gets the arrow back; -1 for none

  // --- state ---
  bool flying = false;
  bool stuck = false;
  bool falling = false;

  // Makes an arrow at `origin` moving at `velocity`.
  static KitArrow& launch(engine::Scene& scene, const glm::vec3& origin, const glm::vec3& velocity,
                          engine::GameObject* shooter);
  // Lets go of whatever it is stuck in and falls as a loose, usable arrow.
  void knockLoose();

  bool canUse() const override;
  void useCommand() override;

 protected:
  void onEnable() override;
  void update() override;

 private:
  void stick(engine::GameObject& target, const glm::vec3& point);
  float flightStart_ = 0.0f;
};

}  // namespace kit
