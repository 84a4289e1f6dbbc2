// A prop held in place until it has taken enough damage, then let go to fall and tumble.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/kit/damage.h"

namespace kit {

// Needs a collider and a Rigidbody on its object; the body is kept kinematic until the prop falls.
class KitFallingProp : public engine::Component, public DamageReceiver {
  QV_COMPONENT(KitFallingProp)

 public:
  float hitPoints = 30.0f;  // damage it takes before it falls
  float hitForce = 1.0f;    // N·s per kg along the killing hit
  bool fallen = false;

  void applyDamage(const DamageInfo& hit) override;
  void applyDamage(float amount);
  // Lets go now, pushed along `direction` (may be zero).
  void fall(const glm::vec3& direction);

 protected:
  void awake() override;
};

}  // namespace kit
