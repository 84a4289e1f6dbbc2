// Rigidbody component: makes the first collider of its object a kinematic or simulated body.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace engine {

class Collider;

class Rigidbody final : public Component {
  QV_COMPONENT(Rigidbody)

 public:
  explicit Rigidbody(float mass = 1.0f, bool isKinematic = false) : mass_(mass), kinematic_(isKinematic) {}

  // kg, > 0 (other values are refused with an error line).
  float mass() const { return mass_; }
  void setMass(float mass);
  // Kinematic bodies follow their transform and push simulated ones; simulated bodies move their transform.
  bool isKinematic() const { return kinematic_; }
  void setIsKinematic(bool kinematic);

  // m/s and rad/s in world space; zero while kinematic or before the body exists (setting is then ignored).
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& velocity);

  // An instantaneous push of `force` (N·s) away from `position` lowered by `upwardsModifier` (m), scaled by
  // 1 − d/radius with d the distance from `position` to the body's centre of mass, nothing when d ≥ radius
  // (radius ≤ 0: full force at any distance). Wakes a resting body. Kinematic bodies are not pushed.
  void addExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f);
  // An instantaneous push through the centre of mass (N·s).
  void addImpulse(const glm::vec3& impulse);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  friend class Collider;
  // The collider that carries the simulated body, if it is in the simulation.
  Collider* body() const;
  void refreshColliders();

  float mass_;
  bool kinematic_;
  bool gone_ = false;  // set in onDestroy so colliders stop counting this body
};

}  // namespace engine
