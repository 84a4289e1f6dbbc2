// Physics queries for components: the library's queries in the current world, hits turned into components.
#include "platform/engine/physics/physics.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/rigidbody.h"

namespace engine {
namespace {

// Answers ray, sphere and overlap queries in the current world with components in place of library
// handles. Each query finds the world's physics system, builds a filter, calls the library and
// looks up the component behind what it returns; with no world or no system the answer is no hit
// or an empty list. Ignored pairs go another way: they are stored in both colliders, and the
// library is told at once only when both have bodies in the same system.
PhysicsSystem* currentSystem() {
  World* w = World::current();
  return w ? w->system<PhysicsSystem>() : nullptr;
}

physics::QueryFilter filterOf(uint32_t layerMask, QueryTriggers triggers) {
  physics::QueryFilter f;
  f.layerMask = layerMask;
  f.triggers = triggers;
  return f;
}

bool convert(const PhysicsSystem& sys, const physics::RaycastHit& in, RaycastHit& out) {
  Collider* c = sys.colliderOf(in.collider);
  // A library collider need not have a component behind it. Such a hit is refused before anything
  // is written to the output.
  if (!c) return false;
  // Plain pointers that own nothing, so a hit must not be used after its collider or object is
  // destroyed.
  out.collider = c;
  out.gameObject = &c->gameObject();
  out.point = in.point;
  out.normal = in.normal;
  out.distance = in.distance;
  return true;
}

}  // namespace

Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }
// Looked up at the time of the call, so a Rigidbody added or removed after the query counts.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem* sys = currentSystem();
  if (!sys) return false;
  physics::RaycastHit h;
  // The conversion runs only after a library hit, so a miss leaves the caller's hit as it was. If
  // the collider found has no component the result is false, and nothing behind it is tried.
  return sys->physicsWorld().raycast(origin, direction, maxDistance, h, filterOf(layerMask, triggers)) &&
         convert(*sys, h, hit);
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  PhysicsSystem* sys = currentSystem();
  if (!sys) return out;
  std::vector<physics::RaycastHit> hits;
  sys->physicsWorld().raycastAll(origin, direction, maxDistance, hits, filterOf(layerMask, triggers));
  out.reserve(hits.size());
  for (const physics::RaycastHit& h : hits) {
    RaycastHit r;
    // Hits without a component are dropped, so the list can be shorter than the library's; the
    // rest keep the library's order.
    if (convert(*sys, h, r)) out.push_back(r);
  }
  return out;
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsSystem* sys = currentSystem();
  if (!sys) return false;
  physics::RaycastHit h;
  // As with raycast, the caller's hit is written only when the cast strikes a collider that has a
  // component.
  return sys->physicsWorld().sphereCast(origin, radius, direction, maxDistance, h, filterOf(layerMask, triggers)) &&
         convert(*sys, h, hit);
}

bool Physics::linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggers triggers) {
  PhysicsSystem* sys = currentSystem();
  if (!sys) return false;
  physics::RaycastHit h;
  // The two end points bound the search, so there is no direction or maximum distance to pass.
  return sys->physicsWorld().linecast(from, to, h, filterOf(layerMask, triggers)) && convert(*sys, h, hit);
}

bool Physics::linecast(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask) {
  RaycastHit hit;
  // For callers who only need to know whether something is in the way; the hit details are thrown
  // away.
  return linecast(from, to, hit, layerMask);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& centre, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
  std::vector<Collider*> out;
  PhysicsSystem* sys = currentSystem();
  if (!sys) return out;
  std::vector<physics::OverlapHit> hits;
  sys->physicsWorld().overlapSphere(centre, radius, hits, filterOf(layerMask, triggers));
  out.reserve(hits.size());
  for (const physics::OverlapHit& h : hits) {
    // Overlaps carry no point or normal, so just the component is looked up, and those without one
    // are left out.
    if (Collider* c = sys->colliderOf(h.collider)) out.push_back(c);
  }
  return out;
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  // A collider paired with itself would otherwise end up in its own list.
  if (&a == &b) return;
  auto setPair = [ignore](Collider& self, Collider& other) {
    // Looking for an existing entry makes repeated calls harmless: ignoring twice stores the pair
    // once, and lifting a pair that was never set changes nothing.
    auto it = std::find_if(self.ignored_.begin(), self.ignored_.end(),
                           [&](const Ref<Collider>& r) { return r.get() == &other; });
    if (ignore && it == self.ignored_.end()) self.ignored_.emplace_back(&other);
    if (!ignore && it != self.ignored_.end()) self.ignored_.erase(it);
  };
  // Both sides store the pair because either body may be created last. If a has a body and b does
  // not, b finds a in its own list when createBody runs applyIgnores.
  setPair(a, b);
  setPair(b, a);
  // Applied now when both are in a simulation; otherwise when the later one's body is created.
  if (a.system_ && a.system_ == b.system_ && !a.handle_.isNull() && !b.handle_.isNull()) {
    // Also sent when ignore is false, which lifts the pair in the running simulation.
    a.system_->physicsWorld().ignoreCollision(a.handle_, b.handle_, ignore);
  }
}

}  // namespace engine
