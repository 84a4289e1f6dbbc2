// Falling props: kinematic until damaged enough, then simulated.
#include "platform/kit/kit_falling_prop.h"

#include <glm/geometric.hpp>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/rigidbody.h"

namespace kit {

// Holds a prop still until damage uses up its hit points, then hands it over to the physics. The
// plain-amount applyDamage() wraps its number and calls the DamageInfo one, which calls fall()
// with the hit's direction. Once fallen is set, later hits and falls do nothing.
const engine::MethodTable& KitFallingProp::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods())
          .method("applyDamage", static_cast<void (KitFallingProp::*)(float)>(&KitFallingProp::applyDamage));
  return t;
}

void KitFallingProp::awake() {
  engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>();
  if (body == nullptr) {
    engine::logError("KitFallingProp on " + gameObject().name + " needs a Rigidbody; adding a kinematic one");
    body = &gameObject().addComponent<engine::Rigidbody>(10.0f, true);
  }
  if (!fallen) body->setIsKinematic(true);
}

void KitFallingProp::applyDamage(float amount) { applyDamage(amountOnly(amount)); }

void KitFallingProp::applyDamage(const DamageInfo& hit) {
  if (fallen) return;
  if (takeHit(hitPoints, hit.amount)) fall(hit.direction);
}

void KitFallingProp::fall(const glm::vec3& direction) {
  if (fallen) return;
  fallen = true;
  engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>();
  if (body == nullptr) return;
  // Must come before the impulse, because a kinematic body does not respond to one.
  body->setIsKinematic(false);
  const float len = glm::length(direction);
  // Scaling by mass makes hitForce the speed gained: 1.0 on a 40 kg body is 40 N·s, or 1 m/s. A
  // zero direction just drops the prop.
  if (len > 1e-4f && hitForce > 0.0f) body->addImpulse(direction / len * hitForce * body->mass());
}

}  // namespace kit
