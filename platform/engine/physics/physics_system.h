// The world's physics system: keeps colliders in step with their objects, steps the simulation on scaled game time
// and delivers trigger entries to the trigger's components.
#pragma once

#include <vector>

#include "platform/engine/core/system.h"
#include "platform/engine/physics/physics_world.h"

namespace engine {

class Collider;
class Component;

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(const physics::WorldDef& def = {});
  ~PhysicsSystem() override;

  // The world's physics system, added on first use. Adding it at boot (world.addSystem<PhysicsSystem>(def)) chooses
  // the definition; the first collider otherwise adds one with defaults.
  static PhysicsSystem& of(World& world);

  physics::PhysicsWorld& physicsWorld() { return world_; }
  const physics::PhysicsWorld& physicsWorld() const { return world_; }
  // The collider component a hit or event refers to; nullptr once it is gone.
  Collider* colliderOf(physics::ColliderHandle handle) const;

  // Pushes object poses and layers into the simulation now, for queries that must see moves made earlier in this
  // frame (the physics phase does it anyway).
  void syncTransforms();

  // Physics phase: object poses into the simulation; a step of the frame's scaled delta while the time scale is
  // above 0; simulated poses back into the objects; then, on every enabled component of each trigger's object:
  // onTriggerExit(other) for each collider that left it (or was switched off inside it) since the last step,
  // onTriggerEnter(other) for each that entered it during the step, and onTriggerStay(other) for each inside it
  // after the step. A destroyed collider's exit is not delivered.
  void onPhysics(World& world) override;

 private:
  friend class Collider;
  void add(Collider& c);
  void remove(Collider& c);
  void deliver(const std::vector<physics::TriggerEvent>& events, void (Component::*callback)(Collider&),
               const char* name, bool otherMayBeOff);

  physics::PhysicsWorld world_;
  std::vector<Collider*> colliders_;  // enabled colliders on active objects, maintained by their callbacks
  std::vector<physics::TriggerEvent> events_;
  std::vector<physics::TriggerEvent> exits_;
  std::vector<physics::TriggerEvent> stays_;
  std::vector<Component*> receivers_;
};

}  // namespace engine
