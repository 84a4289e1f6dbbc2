// The physics world on Bullet: colliders in generation-checked slots, filtered queries, trigger overlap tracking.
#include "platform/engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <optional>
#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/physics/bullet_access.h"

namespace engine::physics {
namespace {

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

btTransform toBt(const Pose& pose) {
  glm::quat q = pose.rotation;
  const float len = glm::length(q);
  q = (std::isfinite(len) && len > 1e-6f) ? q / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return btTransform(toBt(q), toBt(pose.position));
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Pose& p) {
  return finite(p.position) && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
         std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w);
}

bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Decides which pairs Bullet tracks at all, replacing group/mask tests (the proxy group carries the layer bit for
// queries). Pairs that can neither respond nor raise a trigger event are dropped early.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const bool triggerA = isTriggerObject(a);
    const bool triggerB = isTriggerObject(b);
    if (triggerA && triggerB) return false;
    if (triggerA || triggerB) {
      // A static trigger and a static collider never move into each other.
      if (a->isStaticObject() && b->isStaticObject()) return false;
    } else if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
      return false;
    }
    return a->checkCollideWith(b) && b->checkCollideWith(a);
  }
};

// Everything one collider's shape needs kept alive.
struct ShapeParts {
  std::unique_ptr<btCollisionShape> root;   // what the body uses
  std::unique_ptr<btCollisionShape> child;  // the real shape when `root` is a compound carrying the centre offset
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
};

bool validShape(const ShapeDef& s, std::string& why) {
  if (!finite(s.center)) {
    why = "centre is not finite";
    return false;
  }
  switch (s.type) {
    case ShapeType::Box:
      if (!(s.halfExtents.x > 0 && s.halfExtents.y > 0 && s.halfExtents.z > 0) || !finite(s.halfExtents)) {
        why = "box half extents must be positive";
        return false;
      }
      return true;
    case ShapeType::Sphere:
    case ShapeType::Capsule:
      if (!(s.radius > 0) || !std::isfinite(s.radius) || !std::isfinite(s.height)) {
        why = "radius must be positive";
        return false;
      }
      return true;
    case ShapeType::Mesh:
      if (s.vertices.empty() || s.indices.empty() || s.indices.size() % 3 != 0) {
        why = "mesh needs vertices and three indices per triangle";
        return false;
      }
      for (uint32_t i : s.indices) {
        if (i >= s.vertices.size()) {
          why = "mesh index " + std::to_string(i) + " is out of range";
          return false;
        }
      }
      for (const glm::vec3& v : s.vertices) {
        if (!finite(v)) {
          why = "mesh vertex is not finite";
          return false;
        }
      }
      return true;
  }
  why = "unknown shape type";
  return false;
}

// Assumes validShape passed. Bullet's triangle meshes cannot be simulated, so a dynamic mesh becomes its convex hull.
ShapeParts buildShape(const ShapeDef& s, BodyKind kind) {
  ShapeParts parts;
  std::unique_ptr<btCollisionShape> shape;
  switch (s.type) {
    case ShapeType::Box: {
      auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
      // The default margin (0.04 m) would round off thin boxes; keep it below a quarter of the thinnest side.
      const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(box->getMargin(), thinnest * 0.5f));
      shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(s.radius);
      break;
    case ShapeType::Capsule:
      shape = std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
      break;
    case ShapeType::Mesh:
      if (kind == BodyKind::Dynamic) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : s.vertices) hull->addPoint(toBt(v), false);
        hull->recalcLocalAabb();
        shape = std::move(hull);
      } else {
        parts.meshVertices.reserve(s.vertices.size() * 3);
        for (const glm::vec3& v : s.vertices) parts.meshVertices.insert(parts.meshVertices.end(), {v.x, v.y, v.z});
        parts.meshIndices.assign(s.indices.begin(), s.indices.end());
        parts.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(parts.meshIndices.size() / 3), parts.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(s.vertices.size()), parts.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        shape = std::make_unique<btBvhTriangleMeshShape>(parts.meshInterface.get(), true);
      }
      break;
  }
  if (s.center != glm::vec3(0.0f)) {
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(s.center)), shape.get());
    parts.child = std::move(shape);
    parts.root = std::move(compound);
  } else {
    parts.root = std::move(shape);
  }
  return parts;
}

struct Slot {
  uint32_t generation = 1;
  bool alive = false;
  std::unique_ptr<btRigidBody> body;
  ShapeParts shape;
  ShapeDef shapeDef;  // kept to rebuild when the body kind changes a mesh between triangles and hull
  uint64_t userValue = 0;
  int layer = 0;
  BodyKind kind = BodyKind::Static;
  float mass = 0.0f;
  bool enabled = true;
  std::vector<uint32_t> ignored;  // slot indices this collider ignores (kept symmetric)
};

uint64_t pairKey(uint32_t trigger, uint32_t other) { return (static_cast<uint64_t>(trigger) << 32) | other; }

// The slots plus per-query "seen" marks, so multi-hit queries report each collider once without a search.
struct SlotTable {
  std::vector<Slot> items;
  mutable std::vector<uint32_t> seenStamp;
  mutable std::vector<uint32_t> seenIndex;
  mutable uint32_t stamp = 0;

  ColliderHandle handleOf(const btCollisionObject* o) const {
    const auto index = static_cast<uint32_t>(o->getUserIndex());
    return {index, items[index].generation};
  }

  void beginSeen() const {
    if (seenStamp.size() < items.size()) {
      seenStamp.resize(items.size(), 0);
      seenIndex.resize(items.size(), 0);
    }
    if (++stamp == 0) {
      std::fill(seenStamp.begin(), seenStamp.end(), 0);
      stamp = 1;
    }
  }
};

bool passes(const btCollisionObject* o, const QueryFilter& f, const btCollisionObject* exclude) {
  if (f.triggers == TriggerQuery::Ignore && isTriggerObject(o)) return false;
  if (exclude && (o == exclude || (f.excludeIgnored && !exclude->checkCollideWith(o)))) return false;
  return true;
}

// Shared filter for every query callback: the layer bit through the proxy group, then triggers and exclusions.
struct QueryCheck {
  const QueryFilter* filter;
  const btCollisionObject* exclude;

  bool operator()(const btBroadphaseProxy* proxy) const {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & filter->layerMask) == 0) return false;
    return passes(static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter, exclude);
  }
};

// Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms, and threading the free lists
// touches every page of them: 4.5 ms of a 20 ms start. A level has far fewer touching pairs; past the pool
// Bullet takes more from the heap by itself.
btDefaultCollisionConstructionInfo collisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

struct PhysicsWorld::Impl {
  WorldDef def;
  btDefaultCollisionConfiguration config{collisionPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter pairFilter;

  SlotTable slots;
  std::vector<uint32_t> freeSlots;
  size_t liveCount = 0;

  std::vector<uint64_t> overlaps;  // sorted (trigger, other) slot pairs overlapping after the last sub-step
  std::vector<uint64_t> scratchOverlaps;
  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> exits;
  std::vector<TriggerEvent> stays;
  // Pairs dropped between steps (a side disabled, destroyed or changed), reported as exits by the next step.
  std::vector<TriggerEvent> pendingExits;
  int lastSubSteps = 0;

  // Moves on every structural change (colliders made, destroyed, reshaped, enabled, re-layered, re-kinded,
  // made triggers, ignore pairs): a sweep memo is valid only within one revision.
  uint64_t revision = 0;
  // Names this world for memos, unlike its address, which a later world may take.
  const uint64_t serial = nextSerial();
  static uint64_t nextSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }

  // Scratch for queries; queries are const but reuse these.
  mutable btSphereShape querySphere{0.5f};
  mutable btCollisionObject queryObject;
  mutable std::vector<const btCollisionObject*> overlapScratch;

  explicit Impl(const WorldDef& d) : def(d) {
    def.fixedTimeStep =
        std::clamp(std::isfinite(def.fixedTimeStep) ? def.fixedTimeStep : 1.0f / 60.0f, 1.0f / 1000.0f, 1.0f / 10.0f);
    def.maxSubSteps = std::clamp(def.maxSubSteps, 1, 64);
    world.setGravity(toBt(finite(def.gravity) ? def.gravity : glm::vec3(0.0f, -9.81f, 0.0f)));
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Static colliders refit their bounds only when moved (setPose), not every step.
    world.setForceUpdateAllAabbs(false);
    world.setInternalTickCallback(&Impl::afterSubStep, this, false);
    queryObject.setCollisionShape(&querySphere);
  }

  ~Impl() {
    for (Slot& s : slots.items) {
      if (!s.alive) continue;
      if (s.body->isInWorld()) world.removeRigidBody(s.body.get());
    }
  }

  static void afterSubStep(btDynamicsWorld* w, btScalar) { static_cast<Impl*>(w->getWorldUserInfo())->scanTriggers(); }

  Slot* get(ColliderHandle h) {
    if (h.generation == 0 || h.index >= slots.items.size()) return nullptr;
    Slot& s = slots.items[h.index];
    return (s.alive && s.generation == h.generation) ? &s : nullptr;
  }
  const Slot* get(ColliderHandle h) const { return const_cast<Impl*>(this)->get(h); }

  Slot* checked(ColliderHandle h, const char* what) {
    Slot* s = get(h);
    if (!s) logError(std::string("physics: ") + what + " on a stale or null collider handle");
    return s;
  }
  const Slot* checked(ColliderHandle h, const char* what) const { return const_cast<Impl*>(this)->checked(h, what); }

  void addToWorld(Slot& s) {
    if (s.body->isInWorld()) return;
    if (s.kind == BodyKind::Static) {
      // Bullet skips pairs whose two sides are both inactive, and static bodies go in asleep: a static trigger
      // would then never notice a resting body it is switched on around. Keep static triggers awake.
      s.body->forceActivationState(isTriggerObject(s.body.get()) ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    world.addRigidBody(s.body.get(), static_cast<int>(layerBit(s.layer)), btBroadphaseProxy::AllFilter);
  }

  void removeFromWorld(Slot& s, uint32_t index) {
    if (s.body->isInWorld()) world.removeRigidBody(s.body.get());
    forgetOverlaps(index);
  }

  // Re-inserting drops the cached pairs so the pair filter judges the collider afresh.
  void reinsert(Slot& s, uint32_t index) {
    if (!s.body->isInWorld()) return;
    removeFromWorld(s, index);
    addToWorld(s);
  }

  TriggerEvent pairEvent(uint64_t key) const {
    const auto t = static_cast<uint32_t>(key >> 32);
    const auto o = static_cast<uint32_t>(key);
    return {{t, slots.items[t].generation},
            {o, slots.items[o].generation},
            slots.items[t].userValue,
            slots.items[o].userValue};
  }

  // Called while both slots still carry the generation of the pair, so the exit names the colliders that were in.
  void forgetOverlaps(uint32_t index) {
    std::erase_if(overlaps, [&](uint64_t k) {
      const bool involved = static_cast<uint32_t>(k >> 32) == index || static_cast<uint32_t>(k) == index;
      if (involved) pendingExits.push_back(pairEvent(k));
      return involved;
    });
  }

  // Sets flags, mass and activation for a kind; the body must be out of the world.
  void applyKind(Slot& s) {
    btRigidBody& b = *s.body;
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    const float m = s.kind == BodyKind::Dynamic ? s.mass : 0.0f;
    if (m > 0) s.shape.root->calculateLocalInertia(m, inertia);
    b.setMassProps(m, inertia);
    b.updateInertiaTensor();
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(ACTIVE_TAG);
    switch (s.kind) {
      case BodyKind::Static:
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        break;
      case BodyKind::Kinematic:
        // Kept off the static flag so Bullet lists it among moving bodies and derives its velocity from each move.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.forceActivationState(DISABLE_DEACTIVATION);
        break;
      case BodyKind::Dynamic:
        break;
    }
    b.setCollisionFlags(flags);
  }

  void scanTriggers() {
    scratchOverlaps.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      const bool triggerA = isTriggerObject(a);
      if (triggerA == isTriggerObject(b)) continue;
      bool touching = false;
      for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= 0;
      if (!touching) continue;
      const btCollisionObject* trigger = triggerA ? a : b;
      const btCollisionObject* other = triggerA ? b : a;
      scratchOverlaps.push_back(
          pairKey(static_cast<uint32_t>(trigger->getUserIndex()), static_cast<uint32_t>(other->getUserIndex())));
    }
    std::sort(scratchOverlaps.begin(), scratchOverlaps.end());
    scratchOverlaps.erase(std::unique(scratchOverlaps.begin(), scratchOverlaps.end()), scratchOverlaps.end());
    // Both lists are sorted: one merge walk finds the pairs that began and those that ended.
    auto old = overlaps.begin();
    auto now = scratchOverlaps.begin();
    while (old != overlaps.end() || now != scratchOverlaps.end()) {
      if (now == scratchOverlaps.end() || (old != overlaps.end() && *old < *now)) {
        exits.push_back(pairEvent(*old++));
      } else if (old == overlaps.end() || *now < *old) {
        events.push_back(pairEvent(*now++));
      } else {
        ++old;
        ++now;
      }
    }
    overlaps.swap(scratchOverlaps);
  }

  const btCollisionObject* excludeObject(const QueryFilter& f) const {
    const Slot* s = get(f.exclude);
    return s ? s->body.get() : nullptr;
  }
};

namespace {

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
  QueryCheck check;
  ClosestRay(const btVector3& from, const btVector3& to, QueryCheck c) : ClosestRayResultCallback(from, to), check(c) {
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return check(proxy); }
};

struct AllRay final : btCollisionWorld::RayResultCallback {
  QueryCheck check;
  const SlotTable& impl;
  btVector3 from;
  btVector3 to;
  float length;
  std::vector<RaycastHit>& out;

  AllRay(const btVector3& f, const btVector3& t, float len, QueryCheck c, const SlotTable& i,
         std::vector<RaycastHit>& o)
      : check(c), impl(i), from(f), to(t), length(len), out(o) {
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return check(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    m_collisionObject = o;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    RaycastHit hit;
    hit.collider = impl.handleOf(o);
    hit.userValue = impl.items[hit.collider.index].userValue;
    hit.point = toGlm(from.lerp(to, r.m_hitFraction));
    hit.normal = toGlm(n);
    hit.distance = r.m_hitFraction * length;
    const uint32_t idx = hit.collider.index;
    if (impl.seenStamp[idx] == impl.stamp) {
      // A mesh reports each triangle it crosses: keep the collider's first place in the list, at its nearest hit.
      RaycastHit& prev = out[impl.seenIndex[idx]];
      if (hit.distance < prev.distance) prev = hit;
    } else {
      impl.seenStamp[idx] = impl.stamp;
      impl.seenIndex[idx] = static_cast<uint32_t>(out.size());
      out.push_back(hit);
    }
    return m_closestHitFraction;  // unchanged (1): keep collecting along the whole ray
  }
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
  QueryCheck check;
  ClosestSweep(const btVector3& from, const btVector3& to, QueryCheck c)
      : ClosestConvexResultCallback(from, to), check(c) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return check(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Bullet reports a sphere that starts inside a collider at fraction 0 when it moves further in (not when it
    // moves out); drop both cases so that a cast never reports what it starts in.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Whether a sphere overlaps the shape of `o` when that shape is a box, a sphere or a capsule (alone or offset in a
// one-child compound): an exact test in the shape's frame. Bullet's contact test answers these through its
// closest-points pass (GJK, then EPA for penetration), which is slow when the shape lies deep inside the sphere, as
// a blast's targets do. Empty for other shapes (meshes, hulls), which go through Bullet.
std::optional<bool> sphereOverlapsSimpleShape(const btCollisionObject* o, const btVector3& centre, btScalar radius) {
  const btCollisionShape* shape = o->getCollisionShape();
  btTransform frame = o->getWorldTransform();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() != 1) return std::nullopt;
    frame = frame * compound->getChildTransform(0);
    shape = compound->getChildShape(0);
  }
  const btVector3 local = frame.invXform(centre);
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // As Bullet sees a box: its core swept by its margin, so edges and corners are rounded by the margin.
      const auto* box = static_cast<const btBoxShape*>(shape);
      const btVector3 core = box->getHalfExtentsWithoutMargin();
      const btVector3 nearest(std::clamp(local.x(), -core.x(), core.x()), std::clamp(local.y(), -core.y(), core.y()),
                              std::clamp(local.z(), -core.z(), core.z()));
      const btScalar reach = radius + box->getMargin();
      return (local - nearest).length2() <= reach * reach;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar reach = radius + static_cast<const btSphereShape*>(shape)->getRadius();
      return local.length2() <= reach * reach;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      const int up = capsule->getUpAxis();
      btVector3 onAxis(0, 0, 0);
      onAxis[up] = std::clamp(local[up], -capsule->getHalfHeight(), capsule->getHalfHeight());
      const btScalar reach = radius + capsule->getRadius();
      return (local - onAxis).length2() <= reach * reach;
    }
    default:
      return std::nullopt;
  }
}

// The broadphase's candidates for an overlap, in its own order, past the query's filter.
struct OverlapCandidates final : btBroadphaseAabbCallback {
  QueryCheck check;
  std::vector<const btCollisionObject*>& out;
  OverlapCandidates(QueryCheck c, std::vector<const btCollisionObject*>& o) : check(c), out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (check(proxy)) out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
  QueryCheck check;
  const SlotTable& impl;
  const btCollisionObject* query;
  std::vector<OverlapHit>& out;

  OverlapCollector(QueryCheck c, const SlotTable& i, const btCollisionObject* q, std::vector<OverlapHit>& o)
      : check(c), impl(i), query(q), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return check(proxy); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points just outside the shapes (within the contact threshold): keep real overlaps only.
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o =
        w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
    const ColliderHandle h = impl.handleOf(o);
    if (impl.seenStamp[h.index] == impl.stamp) return 0;
    impl.seenStamp[h.index] = impl.stamp;
    out.push_back({h, impl.items[h.index].userValue});
    return 0;
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderHandle PhysicsWorld::createCollider(const ColliderDef& def) {
  ++impl_->revision;
  std::string why;
  if (!validShape(def.shape, why)) {
    logError("physics: cannot create collider: " + why);
    return {};
  }
  if (def.layer < 0 || def.layer >= kLayerCount) {
    logError("physics: cannot create collider: layer " + std::to_string(def.layer) + " is outside 0..31");
    return {};
  }
  if (def.kind == BodyKind::Dynamic && !(def.mass > 0 && std::isfinite(def.mass))) {
    logError("physics: cannot create collider: a dynamic body needs a positive mass");
    return {};
  }
  if (!finite(def.pose)) {
    logError("physics: cannot create collider: pose is not finite");
    return {};
  }
  Impl& w = *impl_;
  uint32_t index;
  if (!w.freeSlots.empty()) {
    index = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(w.slots.items.size());
    w.slots.items.emplace_back();
  }
  Slot& s = w.slots.items[index];
  s.alive = true;
  s.shapeDef = def.shape;
  s.shape = buildShape(def.shape, def.kind);
  s.userValue = def.userValue;
  s.layer = def.layer;
  s.kind = def.kind;
  s.mass = def.kind == BodyKind::Dynamic ? def.mass : 0.0f;
  s.enabled = def.enabled;
  s.ignored.clear();

  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.shape.root.get());
  info.m_startWorldTransform = toBt(def.pose);
  info.m_friction = std::isfinite(def.friction) ? std::max(0.0f, def.friction) : 0.5f;
  info.m_restitution = std::isfinite(def.restitution) ? std::clamp(def.restitution, 0.0f, 1.0f) : 0.0f;
  s.body = std::make_unique<btRigidBody>(info);
  s.body->setUserIndex(static_cast<int>(index));
  if (def.trigger) {
    s.body->setCollisionFlags(s.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  w.applyKind(s);
  if (s.enabled) w.addToWorld(s);
  ++w.liveCount;
  return {index, s.generation};
}

void PhysicsWorld::destroyCollider(ColliderHandle collider) {
  ++impl_->revision;
  Impl& w = *impl_;
  Slot* s = w.get(collider);
  if (!s) return;
  // Bullet keeps raw pointers in ignore lists: clear both sides before the body goes.
  for (uint32_t other : s->ignored) {
    Slot& o = w.slots.items[other];
    o.body->setIgnoreCollisionCheck(s->body.get(), false);
    std::erase(o.ignored, collider.index);
  }
  s->ignored.clear();
  w.removeFromWorld(*s, collider.index);
  s->body.reset();
  s->shape = ShapeParts{};
  s->shapeDef = ShapeDef{};
  s->alive = false;
  if (++s->generation == 0) s->generation = 1;
  w.freeSlots.push_back(collider.index);
  --w.liveCount;
}

bool PhysicsWorld::isValid(ColliderHandle collider) const { return impl_->get(collider) != nullptr; }
size_t PhysicsWorld::colliderCount() const { return impl_->liveCount; }

void PhysicsWorld::setPose(ColliderHandle collider, const Pose& pose) {
  Slot* s = impl_->checked(collider, "setPose");
  if (!s) return;
  if (!finite(pose)) {
    logError("physics: setPose with a non-finite pose ignored");
    return;
  }
  btRigidBody& b = *s->body;
  const btTransform t = toBt(pose);
  if (s->kind == BodyKind::Kinematic) {
    // Only the current transform: Bullet derives the kinematic velocity from the previous one at the next step.
    b.setWorldTransform(t);
  } else {
    b.setCenterOfMassTransform(t);
    if (s->kind == BodyKind::Dynamic) b.activate(true);
  }
  if (b.isInWorld()) impl_->world.updateSingleAabb(&b);
}

Pose PhysicsWorld::pose(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "pose");
  if (!s) return {};
  const btTransform& t = s->body->getWorldTransform();
  return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

void PhysicsWorld::setShape(ColliderHandle collider, const ShapeDef& shape) {
  ++impl_->revision;
  Impl& w = *impl_;
  Slot* s = w.checked(collider, "setShape");
  if (!s) return;
  std::string why;
  if (!validShape(shape, why)) {
    logError("physics: setShape kept the old shape: " + why);
    return;
  }
  const bool inWorld = s->body->isInWorld();
  if (inWorld) w.removeFromWorld(*s, collider.index);
  ShapeParts old = std::move(s->shape);
  s->shapeDef = shape;
  s->shape = buildShape(shape, s->kind);
  s->body->setCollisionShape(s->shape.root.get());
  if (s->kind == BodyKind::Dynamic) {
    btVector3 inertia(0, 0, 0);
    s->shape.root->calculateLocalInertia(s->mass, inertia);
    s->body->setMassProps(s->mass, inertia);
    s->body->updateInertiaTensor();
    s->body->activate(true);
  }
  if (inWorld) w.addToWorld(*s);
}

void PhysicsWorld::setEnabled(ColliderHandle collider, bool enabled) {
  ++impl_->revision;
  Slot* s = impl_->checked(collider, "setEnabled");
  if (!s || s->enabled == enabled) return;
  s->enabled = enabled;
  if (enabled) {
    impl_->addToWorld(*s);
    if (s->kind == BodyKind::Dynamic) s->body->activate(true);
  } else {
    impl_->removeFromWorld(*s, collider.index);
  }
}

bool PhysicsWorld::isEnabled(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "isEnabled");
  return s && s->enabled;
}

void PhysicsWorld::setTrigger(ColliderHandle collider, bool trigger) {
  ++impl_->revision;
  Slot* s = impl_->checked(collider, "setTrigger");
  if (!s) return;
  btRigidBody& b = *s->body;
  if (isTriggerObject(&b) == trigger) return;
  const int flag = btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.setCollisionFlags(trigger ? (b.getCollisionFlags() | flag) : (b.getCollisionFlags() & ~flag));
  impl_->reinsert(*s, collider.index);
  impl_->forgetOverlaps(collider.index);
  if (s->kind == BodyKind::Dynamic) b.activate(true);
}

bool PhysicsWorld::isTrigger(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "isTrigger");
  return s && isTriggerObject(s->body.get());
}

void PhysicsWorld::setLayer(ColliderHandle collider, int layer) {
  ++impl_->revision;
  Slot* s = impl_->checked(collider, "setLayer");
  if (!s) return;
  if (layer < 0 || layer >= kLayerCount) {
    logError("physics: setLayer " + std::to_string(layer) + " is outside 0..31; layer kept");
    return;
  }
  s->layer = layer;
  if (btBroadphaseProxy* proxy = s->body->getBroadphaseHandle()) {
    proxy->m_collisionFilterGroup = static_cast<int>(layerBit(layer));
  }
}

int PhysicsWorld::layer(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "layer");
  return s ? s->layer : 0;
}

void PhysicsWorld::setBodyKind(ColliderHandle collider, BodyKind kind, float mass) {
  ++impl_->revision;
  Impl& w = *impl_;
  Slot* s = w.checked(collider, "setBodyKind");
  if (!s) return;
  if (kind == BodyKind::Dynamic && !(mass > 0 && std::isfinite(mass))) {
    logError("physics: setBodyKind Dynamic needs a positive mass; body kind kept");
    return;
  }
  const bool inWorld = s->body->isInWorld();
  if (inWorld) w.removeFromWorld(*s, collider.index);
  const bool rebuild =
      s->shapeDef.type == ShapeType::Mesh && ((kind == BodyKind::Dynamic) != (s->kind == BodyKind::Dynamic));
  s->kind = kind;
  s->mass = kind == BodyKind::Dynamic ? mass : 0.0f;
  ShapeParts old;
  if (rebuild) {
    old = std::move(s->shape);
    s->shape = buildShape(s->shapeDef, kind);
    s->body->setCollisionShape(s->shape.root.get());
  }
  w.applyKind(*s);
  if (inWorld) w.addToWorld(*s);
}

BodyKind PhysicsWorld::bodyKind(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "bodyKind");
  return s ? s->kind : BodyKind::Static;
}

float PhysicsWorld::mass(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "mass");
  return s ? s->mass : 0.0f;
}

uint64_t PhysicsWorld::userValue(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "userValue");
  return s ? s->userValue : 0;
}

void PhysicsWorld::setUserValue(ColliderHandle collider, uint64_t userValue) {
  if (Slot* s = impl_->checked(collider, "setUserValue")) s->userValue = userValue;
}

glm::vec3 PhysicsWorld::linearVelocity(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "linearVelocity");
  return (s && s->kind == BodyKind::Dynamic) ? toGlm(s->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setLinearVelocity(ColliderHandle collider, glm::vec3 velocity) {
  Slot* s = impl_->checked(collider, "setLinearVelocity");
  if (!s || s->kind != BodyKind::Dynamic || !finite(velocity)) return;
  s->body->activate(true);
  s->body->setLinearVelocity(toBt(velocity));
}

glm::vec3 PhysicsWorld::angularVelocity(ColliderHandle collider) const {
  const Slot* s = impl_->checked(collider, "angularVelocity");
  return (s && s->kind == BodyKind::Dynamic) ? toGlm(s->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(ColliderHandle collider, glm::vec3 velocity) {
  Slot* s = impl_->checked(collider, "setAngularVelocity");
  if (!s || s->kind != BodyKind::Dynamic || !finite(velocity)) return;
  s->body->activate(true);
  s->body->setAngularVelocity(toBt(velocity));
}

void PhysicsWorld::addImpulse(ColliderHandle collider, glm::vec3 impulse) {
  Slot* s = impl_->checked(collider, "addImpulse");
  if (!s || s->kind != BodyKind::Dynamic) return;
  if (!finite(impulse)) {
    logError("physics: addImpulse with a non-finite impulse ignored");
    return;
  }
  // An impulse on a sleeping body is lost unless it is woken first.
  s->body->activate(true);
  s->body->applyCentralImpulse(toBt(impulse));
}

void PhysicsWorld::addExplosionForce(ColliderHandle collider, float strength, glm::vec3 centre, float radius,
                                     float upwardsModifier) {
  Slot* s = impl_->checked(collider, "addExplosionForce");
  if (!s || s->kind != BodyKind::Dynamic) return;
  if (!std::isfinite(strength) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || !finite(centre)) {
    logError("physics: addExplosionForce with non-finite arguments ignored");
    return;
  }
  const btVector3 body = s->body->getCenterOfMassPosition();
  const btVector3 c = toBt(centre);
  const float d = body.distance(c);
  if (radius > 0 && d >= radius) return;
  const float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
  btVector3 dir = body - (c - btVector3(0, upwardsModifier, 0));
  dir = dir.length2() > 1e-12f ? dir.normalized() : btVector3(0, 1, 0);
  s->body->activate(true);
  s->body->applyCentralImpulse(dir * (strength * falloff));
}

void PhysicsWorld::ignoreCollision(ColliderHandle a, ColliderHandle b, bool ignore) {
  ++impl_->revision;
  Impl& w = *impl_;
  Slot* sa = w.checked(a, "ignoreCollision");
  Slot* sb = w.checked(b, "ignoreCollision");
  if (!sa || !sb || a == b) return;
  const bool already = std::find(sa->ignored.begin(), sa->ignored.end(), b.index) != sa->ignored.end();
  if (ignore == already) return;
  sa->body->setIgnoreCollisionCheck(sb->body.get(), ignore);
  sb->body->setIgnoreCollisionCheck(sa->body.get(), ignore);
  btBroadphaseProxy* pa = sa->body->getBroadphaseHandle();
  btBroadphaseProxy* pb = sb->body->getBroadphaseHandle();
  if (ignore) {
    sa->ignored.push_back(b.index);
    sb->ignored.push_back(a.index);
    // An existing pair would keep its contact points (and trigger overlap) alive: drop it now.
    if (pa && pb) w.world.getPairCache()->removeOverlappingPair(pa, pb, &w.dispatcher);
    for (const uint64_t key : {pairKey(a.index, b.index), pairKey(b.index, a.index)}) {
      if (std::erase(w.overlaps, key) > 0) w.pendingExits.push_back(w.pairEvent(key));
    }
  } else {
    std::erase(sa->ignored, b.index);
    std::erase(sb->ignored, a.index);
    // The broadphase reports new pairs only when bounds start to overlap, so restore one that already does.
    if (pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
      w.world.getPairCache()->addOverlappingPair(pa, pb);
    }
  }
}

bool PhysicsWorld::isIgnoringCollision(ColliderHandle a, ColliderHandle b) const {
  const Slot* sa = impl_->get(a);
  return sa && impl_->get(b) && std::find(sa->ignored.begin(), sa->ignored.end(), b.index) != sa->ignored.end();
}

namespace {

// Validates a ray-like query; returns false (after logging) for unusable input.
bool prepareRay(glm::vec3 origin, glm::vec3& direction, float& maxDistance, const char* what) {
  if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
    logError(std::string("physics: ") + what + " with non-finite arguments");
    return false;
  }
  const float len = glm::length(direction);
  if (len < 1e-8f) {
    logError(std::string("physics: ") + what + " with a zero direction");
    return false;
  }
  direction /= len;
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  return maxDistance > 0;
}

}  // namespace

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           const QueryFilter& filter) const {
  if (!prepareRay(origin, direction, maxDistance, "raycast")) return false;
  const Impl& w = *impl_;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction * maxDistance);
  ClosestRay cb(from, to, QueryCheck{&filter, w.excludeObject(filter)});
  w.world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  hit.collider = w.slots.handleOf(cb.m_collisionObject);
  hit.userValue = w.slots.items[hit.collider.index].userValue;
  hit.point = toGlm(cb.m_hitPointWorld);
  hit.normal = toGlm(cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

void PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                              const QueryFilter& filter) const {
  hits.clear();
  if (!prepareRay(origin, direction, maxDistance, "raycastAll")) return;
  const Impl& w = *impl_;
  w.slots.beginSeen();
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction * maxDistance);
  AllRay cb(from, to, maxDistance, QueryCheck{&filter, w.excludeObject(filter)}, w.slots, hits);
  w.world.rayTest(from, to, cb);
}

bool PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                              const QueryFilter& filter) const {
  if (!prepareRay(origin, direction, maxDistance, "sphereCast")) return false;
  if (!(radius > 0) || !std::isfinite(radius)) {
    logError("physics: sphereCast needs a positive radius");
    return false;
  }
  const Impl& w = *impl_;
  w.querySphere.setUnscaledRadius(radius);
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + direction * maxDistance);
  ClosestSweep cb(from, to, QueryCheck{&filter, w.excludeObject(filter)});
  const btQuaternion identity = btQuaternion::getIdentity();
  w.world.convexSweepTest(&w.querySphere, btTransform(identity, from), btTransform(identity, to), cb);
  if (!cb.hasHit()) return false;
  hit.collider = w.slots.handleOf(cb.m_hitCollisionObject);
  hit.userValue = w.slots.items[hit.collider.index].userValue;
  hit.point = toGlm(cb.m_hitPointWorld);
  hit.normal = toGlm(cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

bool PhysicsWorld::capsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, float maxDistance,
                               RaycastHit& hit, const QueryFilter& filter) const {
  if (!finite(point2)) {
    logError("physics: capsuleCast with non-finite arguments");
    return false;
  }
  if (!prepareRay(point1, direction, maxDistance, "capsuleCast")) return false;
  if (!(radius > 0) || !std::isfinite(radius)) {
    logError("physics: capsuleCast needs a positive radius");
    return false;
  }
  const glm::vec3 axis = point2 - point1;
  const float height = glm::length(axis);
  // Bullet's capsule stands on its y axis; turn it onto the segment.
  const btQuaternion q =
      height > 1e-6f ? shortestArcQuat(btVector3(0, 1, 0), toBt(axis / height)) : btQuaternion::getIdentity();
  btCapsuleShape capsule(radius, height);
  const Impl& w = *impl_;
  const glm::vec3 centre = (point1 + point2) * 0.5f;
  const btVector3 from = toBt(centre);
  const btVector3 to = toBt(centre + direction * maxDistance);
  ClosestSweep cb(from, to, QueryCheck{&filter, w.excludeObject(filter)});
  w.world.convexSweepTest(&capsule, btTransform(q, from), btTransform(q, to), cb);
  if (!cb.hasHit()) return false;
  hit.collider = w.slots.handleOf(cb.m_hitCollisionObject);
  hit.userValue = w.slots.items[hit.collider.index].userValue;
  hit.point = toGlm(cb.m_hitPointWorld);
  hit.normal = toGlm(cb.m_hitNormalWorld.length2() > 0 ? cb.m_hitNormalWorld.normalized() : cb.m_hitNormalWorld);
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

struct SweepMemo::State {
  struct Seen {
    const btCollisionObject* object;
    btTransform pose;
  };
  uint64_t world = 0;  // the serial of the world that answered
  uint64_t revision = 0;
  glm::vec3 point1{0.0f}, point2{0.0f}, direction{0.0f};
  float radius = 0.0f;
  float maxDistance = 0.0f;
  QueryFilter filter;
  bool seenKnown = false;
  std::vector<Seen> seen;  // every collider whose bounds reach the swept volume, by address
  std::vector<Seen> scratch;
  bool hit = false;
  RaycastHit answer;
  uint64_t reuses = 0;
};

SweepMemo::SweepMemo() : state_(std::make_unique<State>()) {}
SweepMemo::~SweepMemo() = default;
void SweepMemo::forget() {
  const uint64_t reuses = state_->reuses;
  *state_ = State{};
  state_->reuses = reuses;
}
uint64_t SweepMemo::reuses() const { return state_->reuses; }

namespace {

// More colliders than this around a sweep and it is not worth remembering.
constexpr size_t kMemoMaxSeen = 16;

struct SeenCollector final : btBroadphaseAabbCallback {
  std::vector<SweepMemo::State::Seen>& out;
  bool overflow = false;
  explicit SeenCollector(std::vector<SweepMemo::State::Seen>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (out.size() >= kMemoMaxSeen) {
      overflow = true;
      return false;
    }
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    out.push_back({o, o->getWorldTransform()});
    return true;
  }
};

bool samePose(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof(btTransform)) == 0; }

bool sameFilter(const QueryFilter& a, const QueryFilter& b) {
  return a.layerMask == b.layerMask && a.triggers == b.triggers && a.exclude == b.exclude &&
         a.excludeIgnored == b.excludeIgnored;
}

}  // namespace

bool PhysicsWorld::capsuleCast(glm::vec3 point1, glm::vec3 point2, float radius, glm::vec3 direction, float maxDistance,
                               RaycastHit& hit, const QueryFilter& filter, SweepMemo& memo) const {
  const float len = glm::length(direction);
  if (!finite(point1) || !finite(point2) || !finite(direction) || !std::isfinite(maxDistance) || !(len >= 1e-8f) ||
      !(radius > 0) || !std::isfinite(radius)) {
    return capsuleCast(point1, point2, radius, direction, maxDistance, hit, filter);  // it says what is wrong
  }
  const Impl& w = *impl_;
  SweepMemo::State& m = *memo.state_;
  // The same query as last time (the colliders around it are then worth recording), in the same world revision
  // (then the record may answer it).
  const bool sameQuery = m.world == w.serial && m.point1 == point1 && m.point2 == point2 && m.radius == radius &&
                         m.direction == direction && m.maxDistance == maxDistance && sameFilter(m.filter, filter);
  const bool sameRevision = m.revision == w.revision;
  bool seenNow = false;
  if (sameQuery) {
    // The colliders whose bounds reach the swept volume (the start and end capsules' box): a superset of what the
    // sweep's own broadphase pass visits.
    const glm::vec3 end = direction / len * std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 lo = glm::min(glm::min(point1, point2), glm::min(point1, point2) + end) - glm::vec3(radius + 0.05f);
    const glm::vec3 hi = glm::max(glm::max(point1, point2), glm::max(point1, point2) + end) + glm::vec3(radius + 0.05f);
    m.scratch.clear();
    SeenCollector collect(m.scratch);
    const_cast<btDbvtBroadphase&>(w.broadphase).aabbTest(toBt(lo), toBt(hi), collect);
    if (!collect.overflow) {
      std::sort(m.scratch.begin(), m.scratch.end(),
                [](const SweepMemo::State::Seen& a, const SweepMemo::State::Seen& b) { return a.object < b.object; });
      seenNow = true;
      if (sameRevision && m.seenKnown && m.scratch.size() == m.seen.size() &&
          std::equal(m.scratch.begin(), m.scratch.end(), m.seen.begin(),
                     [](const SweepMemo::State::Seen& a, const SweepMemo::State::Seen& b) {
                       return a.object == b.object && samePose(a.pose, b.pose);
                     })) {
        ++m.reuses;
        if (m.hit) {
          hit = m.answer;
          hit.userValue = w.slots.items[hit.collider.index].userValue;
        }
        return m.hit;
      }
    }
  }
  m.hit = capsuleCast(point1, point2, radius, direction, maxDistance, hit, filter);
  if (m.hit) m.answer = hit;
  m.world = w.serial;
  m.revision = w.revision;
  m.point1 = point1;
  m.point2 = point2;
  m.radius = radius;
  m.direction = direction;
  m.maxDistance = maxDistance;
  m.filter = filter;
  // What the sweep depended on is recorded from its second asking in a row on, so a moving body's sweeps, each new,
  // pay only the comparison above.
  m.seenKnown = seenNow;
  if (seenNow) m.seen.swap(m.scratch);
  return m.hit;
}

bool PhysicsWorld::linecast(glm::vec3 from, glm::vec3 to, RaycastHit& hit, const QueryFilter& filter) const {
  if (!finite(from) || !finite(to)) {
    logError("physics: linecast with non-finite arguments");
    return false;
  }
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  if (len < 1e-6f) return false;
  return raycast(from, d / len, len, hit, filter);
}

void PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, std::vector<OverlapHit>& hits,
                                 const QueryFilter& filter) const {
  hits.clear();
  if (!finite(centre) || !(radius > 0) || !std::isfinite(radius)) {
    logError("physics: overlapSphere needs a finite centre and a positive radius");
    return;
  }
  const Impl& w = *impl_;
  w.slots.beginSeen();
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
  const QueryCheck check{&filter, w.excludeObject(filter)};
  OverlapCollector cb(check, w.slots, &w.queryObject, hits);
  // The candidates in the broadphase's order, as Bullet's own contact test walks them; boxes, spheres and capsules
  // are answered here, anything else by Bullet for that pair alone.
  w.overlapScratch.clear();
  OverlapCandidates candidates(check, w.overlapScratch);
  const btVector3 c = toBt(centre);
  const btVector3 reach(radius, radius, radius);
  const_cast<btDbvtBroadphase&>(w.broadphase).aabbTest(c - reach, c + reach, candidates);
  for (const btCollisionObject* o : w.overlapScratch) {
    if (o == &w.queryObject) continue;
    if (const std::optional<bool> inside = sphereOverlapsSimpleShape(o, c, radius)) {
      if (!*inside) continue;
      const ColliderHandle h = w.slots.handleOf(o);
      if (w.slots.seenStamp[h.index] == w.slots.stamp) continue;
      w.slots.seenStamp[h.index] = w.slots.stamp;
      hits.push_back({h, w.slots.items[h.index].userValue});
    } else {
      // contactPairTest only reads the world but is not declared const.
      const_cast<btDiscreteDynamicsWorld&>(w.world).contactPairTest(&w.queryObject, const_cast<btCollisionObject*>(o),
                                                                    cb);
    }
  }
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  w.events.clear();
  w.exits.swap(w.pendingExits);
  w.pendingExits.clear();
  w.lastSubSteps = 0;
  if (dt > 0 && std::isfinite(dt)) w.lastSubSteps = w.world.stepSimulation(dt, w.def.maxSubSteps, w.def.fixedTimeStep);
  w.stays.clear();
  for (uint64_t k : w.overlaps) w.stays.push_back(w.pairEvent(k));
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->events; }
const std::vector<TriggerEvent>& PhysicsWorld::triggerExits() const { return impl_->exits; }
const std::vector<TriggerEvent>& PhysicsWorld::triggerOverlaps() const { return impl_->stays; }
int PhysicsWorld::lastSubStepCount() const { return impl_->lastSubSteps; }

btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& world) { return world.impl_->world; }

}  // namespace engine::physics
