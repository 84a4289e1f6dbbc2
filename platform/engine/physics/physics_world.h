// The physics world: colliders and bodies on Bullet, layer-filtered queries, and trigger events buffered per step.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;

namespace engine::physics {

struct WorldDef {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
  float fixedTimeStep = 1.0f / 60.0f;     // s per sub-step, clamped to [1/1000, 1/10]
  int maxSubSteps = 8;                    // sub-steps per step() at most (1..64); time beyond that is dropped
};

// One caller's last capsule sweep, kept so that the same sweep asked again is answered without Bullet while nothing
// it could meet has changed: every collider whose bounds reach the swept volume is where it was, none was added there,
// and no collider anywhere was created, destroyed or changed in shape, layer, trigger flag, body kind, enabled state or
// ignore pairs. A body resting on the ground asks the same sweep every frame. Holds one sweep; a different one
// replaces it.
class SweepMemo {
 public:
  SweepMemo();
  ~SweepMemo();
  SweepMemo(const SweepMemo&) = delete;
  SweepMemo& operator=(const SweepMemo&) = delete;
  void forget();
  // How many sweeps were answered from the memo.
  uint64_t reuses() const;
  struct State;  // defined with the world

 private:
  friend class PhysicsWorld;
  std::unique_ptr<State> state_;
};

// Not thread-safe: one world is used from one thread (Bullet's queries share scratch state).
// Every call taking a handle checks it; a stale or null handle is logged and the call does nothing
// (getters return defaults).
class PhysicsWorld {
 public:
  explicit PhysicsWorld(const WorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Returns a null handle (and logs why) when the definition is unusable.
  ColliderHandle createCollider(const ColliderDef& def);
  // Clears the collider's ignore pairs and trigger overlaps first; a stale handle is ignored silently.
  void destroyCollider(ColliderHandle collider);
  bool isValid(ColliderHandle collider) const;
  size_t colliderCount() const;

  void setPose(ColliderHandle collider, const Pose& pose);
  // Dynamic bodies report the pose of the last simulated sub-step.
  Pose pose(ColliderHandle collider) const;
  // Replaces the shape in place (ignore pairs survive); a bad shape is logged and the old one kept.
  void setShape(ColliderHandle collider, const ShapeDef& shape);
  void setEnabled(ColliderHandle collider, bool enabled);
  bool isEnabled(ColliderHandle collider) const;
  void setTrigger(ColliderHandle collider, bool trigger);
  bool isTrigger(ColliderHandle collider) const;
  void setLayer(ColliderHandle collider, int layer);
  int layer(ColliderHandle collider) const;
  // Mass (kg, > 0) is used by Dynamic only; switching kinds keeps the pose and zeroes velocities.
  void setBodyKind(ColliderHandle collider, BodyKind kind, float mass);
  BodyKind bodyKind(ColliderHandle collider) const;
  float mass(ColliderHandle collider) const;  // 0 unless Dynamic
  uint64_t userValue(ColliderHandle collider) const;
  void setUserValue(ColliderHandle collider, uint64_t userValue);

  // Dynamic bodies only (others report zero and ignore the call).
  glm::vec3 linearVelocity(ColliderHandle collider) const;
  void setLinearVelocity(ColliderHandle collider, glm::vec3 velocity);
  glm::vec3 angularVelocity(ColliderHandle collider) const;
  void setAngularVelocity(ColliderHandle collider, glm::vec3 velocity);
  // Instantaneous impulse (N·s) through the centre of mass; wakes a sleeping body.
  void addImpulse(ColliderHandle collider, glm::vec3 impulse);
  // Impulse of `strength` (N·s) away from `centre` lowered by `upwardsModifier` (m), so the push lifts the body,
  // scaled by 1 − d/radius with d the distance from `centre` to the body's centre of mass; nothing at d ≥ radius.
  // radius ≤ 0 applies the full strength at any distance. Wakes a sleeping body. Dynamic bodies only.
  void addExplosionForce(ColliderHandle collider, float strength, glm::vec3 centre, float radius,
                         float upwardsModifier = 0.0f);

  // Stops the two from colliding in the simulation and from raising trigger events between them; queries whose
  // filter excludes one of them skip the other too.
  void ignoreCollision(ColliderHandle a, ColliderHandle b, bool ignore = true);
  bool isIgnoringCollision(ColliderHandle a, ColliderHandle b) const;

  // Queries. Directions need not be unit length (a zero direction is an error: no hit); distances are clamped to
  // kMaxQueryDistance. A query started inside a collider does not report that collider. Mesh colliders are one-sided:
  // rays and casts hit their triangles' front faces only (counter-clockwise seen from the front).
  bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
               const QueryFilter& filter = {}) const;
  // Every collider on the ray, once each (at its nearest hit), in the order Bullet's broadphase reported them,
  // not sorted by distance. Clears `hits` first.
  void raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                  const QueryFilter& filter = {}) const;
  // Closest collider hit by a sphere of `radius` moving from `origin` along `direction`; `distance` is how far the
  // centre travelled, `point` the contact point.
  bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                  const QueryFilter& filter = {}) const;
  // Closest collider hit by a capsule with cap centres `point1` and `point2` and `radius`, moving along
  // `direction` (one Bullet convex sweep); `distance` is how far the capsule travelled. Equal points sweep a sphere.
  bool capsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, float maxDistance,
                   RaycastHit& hit, const QueryFilter& filter = {}) const;
  // The same sweep, answered from `memo` when it holds this very sweep (bit for bit) and nothing it depends on has
  // changed since; the answer is the one the sweep gave then.
  bool capsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, float maxDistance,
                   RaycastHit& hit, const QueryFilter& filter, SweepMemo& memo) const;
  // Closest hit on the segment from `from` to `to`.
  bool linecast(glm::vec3 from, glm::vec3 to, RaycastHit& hit, const QueryFilter& filter = {}) const;
  // Every collider whose shape really overlaps the sphere (not just its bounding box), once each, in the order
  // Bullet reported them. Clears `hits` first.
  void overlapSphere(glm::vec3 centre, float radius, std::vector<OverlapHit>& hits,
                     const QueryFilter& filter = {}) const;

  // Advances by `dt` seconds in fixed sub-steps (the remainder carries over to the next call). Clears the trigger
  // events of the previous step first. dt ≤ 0 steps nothing (but still reports the exits since the last step).
  void step(float dt);
  // Trigger entries raised during the last step(), one per (trigger, collider) that began to overlap; a collider
  // staying inside raises nothing more until it has left. Handles may have been destroyed since: check isValid.
  const std::vector<TriggerEvent>& triggerEvents() const;
  // Pairs that stopped overlapping since the step before the last: the collider left, or either side was disabled,
  // destroyed or changed its trigger flag between steps (then its handle may no longer be valid).
  const std::vector<TriggerEvent>& triggerExits() const;
  // Every (trigger, collider) pair overlapping after the last step, entries of that step included.
  const std::vector<TriggerEvent>& triggerOverlaps() const;
  int lastSubStepCount() const;

  // For benchmarks and tests that compare against Bullet directly (declared in bullet_access.h).
  friend btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& world);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
