// Rigidbody component: body settings for the colliders of its object, and pushes through the physics world.
#include "platform/engine/physics/rigidbody.h"

#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/physics_world.h"

namespace engine {

// Keeps a body's mass and kinematic flag and has the object's colliders refresh when either
// changes. Velocities and pushes are not stored here: each call finds the collider through body()
// and passes its handle to the physics world, so without a live handle reads give zero and writes
// do nothing.
const MethodTable& Rigidbody::staticMethods() {
  static const MethodTable t(&Component::staticMethods());
  return t;
}

void Rigidbody::setMass(float mass) {
  // The negated test also catches NaN, for which every comparison is false; isfinite then refuses
  // infinity.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    logError("physics: Rigidbody mass must be positive; kept " + std::to_string(mass_));
    return;
  }
  mass_ = mass;
  refreshColliders();
}

void Rigidbody::setIsKinematic(bool kinematic) {
  kinematic_ = kinematic;
  refreshColliders();
}

Collider* Rigidbody::body() const {
  // Only the one collider returned here is tested; if it has no handle yet, the others are not
  // tried.
  Collider* c = gameObject().getComponent<Collider>();
  return (c && c->system_ && !c->handle_.isNull()) ? c : nullptr;
}

glm::vec3 Rigidbody::velocity() const {
  const Collider* c = body();
  return c ? c->system_->physicsWorld().linearVelocity(c->handle_) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
  if (const Collider* c = body()) c->system_->physicsWorld().setLinearVelocity(c->handle_, velocity);
}

glm::vec3 Rigidbody::angularVelocity() const {
  const Collider* c = body();
  return c ? c->system_->physicsWorld().angularVelocity(c->handle_) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
  if (const Collider* c = body()) c->system_->physicsWorld().setAngularVelocity(c->handle_, velocity);
}

void Rigidbody::addExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier) {
  if (const Collider* c = body()) {
    c->system_->physicsWorld().addExplosionForce(c->handle_, force, position, radius, upwardsModifier);
  }
}

void Rigidbody::addImpulse(const glm::vec3& impulse) {
  if (const Collider* c = body()) c->system_->physicsWorld().addImpulse(c->handle_, impulse);
}

void Rigidbody::awake() {
  // The constructor stores its mass unchecked, so a Rigidbody made with -2 is corrected to 1 here,
  // before the colliders refresh.
  if (!(mass_ > 0.0f) || !std::isfinite(mass_)) {
    logError("physics: Rigidbody on '" + gameObject().path() + "' has a mass of " + std::to_string(mass_) +
             "; using 1");
    mass_ = 1.0f;
  }
  refreshColliders();
}

void Rigidbody::onDestroy() {
  // Must be set before the refresh, or colliders would still count this body.
  gone_ = true;
  refreshColliders();
}

void Rigidbody::refreshColliders() {
  for (Collider* c : gameObject().getComponents<Collider>()) c->refreshBody();
}

}  // namespace engine
