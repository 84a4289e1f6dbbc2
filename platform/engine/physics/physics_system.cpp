// The world's physics system: sync, step, write back and trigger delivery in the physics phase of each frame.
#include "platform/engine/physics/physics_system.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"

namespace engine {

PhysicsSystem::PhysicsSystem(const physics::WorldDef& def) : world_(def) {}

PhysicsSystem::~PhysicsSystem() {
  // Colliders normally leave in their onDestroy; any still here must not reach a dead system.
  for (Collider* c : colliders_) {
    c->system_ = nullptr;
    c->handle_ = {};
    c->systemIndex_ = static_cast<size_t>(-1);
  }
}

PhysicsSystem& PhysicsSystem::of(World& world) {
  if (PhysicsSystem* s = world.system<PhysicsSystem>()) return *s;
  return world.addSystem<PhysicsSystem>();
}

Collider* PhysicsSystem::colliderOf(physics::ColliderHandle handle) const {
  if (!world_.isValid(handle)) return nullptr;
  return reinterpret_cast<Collider*>(static_cast<uintptr_t>(world_.userValue(handle)));
}

void PhysicsSystem::add(Collider& c) {
  if (c.systemIndex_ < colliders_.size() && colliders_[c.systemIndex_] == &c) return;
  c.systemIndex_ = colliders_.size();
  colliders_.push_back(&c);
}

void PhysicsSystem::remove(Collider& c) {
  const size_t i = c.systemIndex_;
  if (i >= colliders_.size() || colliders_[i] != &c) return;
  colliders_[i] = colliders_.back();
  colliders_[i]->systemIndex_ = i;
  colliders_.pop_back();
  c.systemIndex_ = static_cast<size_t>(-1);
}

void PhysicsSystem::syncTransforms() {
  for (Collider* c : colliders_) c->syncFromObject();
}

void PhysicsSystem::onPhysics(World& world) {
  syncTransforms();
  const Time& time = world.time();
  if (!time.running()) return;
  world_.step(time.deltaTime());
  bool moved = false;
  for (Collider* c : colliders_) moved = c->writeBack() || moved;
  // Riders on a simulated object follow it now rather than a frame late. Only the write-backs can have moved
  // anything since the sync above.
  if (moved) syncTransforms();

  // Copied: callbacks may create, move or switch off colliders.
  exits_ = world_.triggerExits();
  events_ = world_.triggerEvents();
  stays_ = world_.triggerOverlaps();
  deliver(exits_, &Component::onTriggerExit, "onTriggerExit", /*otherMayBeOff=*/true);
  deliver(events_, &Component::onTriggerEnter, "onTriggerEnter", false);
  deliver(stays_, &Component::onTriggerStay, "onTriggerStay", false);
}

void PhysicsSystem::deliver(const std::vector<physics::TriggerEvent>& events, void (Component::*callback)(Collider&),
                            const char* name, bool otherMayBeOff) {
  for (const physics::TriggerEvent& e : events) {
    Collider* trigger = colliderOf(e.trigger);
    if (!trigger || !trigger->isActiveAndEnabled() || !trigger->isTrigger()) continue;
    receivers_.clear();
    for (const auto& comp : trigger->gameObject().components()) receivers_.push_back(comp.get());
    for (Component* r : receivers_) {
      // Checked per call: an earlier receiver may have switched either side off. A collider that left by being
      // switched off is still named in its exit. One whose object is to be destroyed at the end of this frame is
      // still there until then, so its other colliders' entries of this step are delivered too.
      Collider* other = colliderOf(e.other);
      const bool otherOn = other != nullptr && other->enabled() && other->gameObject().activeInHierarchy();
      if (!other || (!otherMayBeOff && !otherOn) || !trigger->isActiveAndEnabled()) break;
      if (r->isActiveAndEnabled()) guarded(*r, name, [&] { (r->*callback)(*other); });
    }
  }
}

}  // namespace engine
