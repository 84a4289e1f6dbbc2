// The physics API side by side with raw Bullet on the same world of 2,000 boxes and a mesh floor: closest rays,
// all-hits rays, sphere casts, capsule sweeps, sphere overlaps, and the world step (ours against a Bullet world
// built by hand with the same bodies).
//
// Each iteration runs a block of queries through our API and the same block through Bullet directly, in an
// order drawn at random for every block, timing each side on its own: machine noise, frequency changes and
// cache warmth hit both alike, and whichever side runs second does not always profit from the first. Reports
// per query `ours_ns`, `raw_ns`, their `ratio`, and `mismatches` (queries whose answers differ: a hit on one side
// only, another count, or distances more than 5 cm apart; 0 means the two sides did the same work).
// Target: ratio <= 1.2 everywhere. Run pinned to one core:
//   taskset -c 2 build/default/bench/physics_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/engine/physics/bullet_access.h"
#include "platform/engine/physics/physics_world.h"

namespace {

using namespace engine::physics;
using Clock = std::chrono::steady_clock;

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// 2,000 boxes of 0.5–2 m scattered over 200 m × 200 m on a triangle-mesh floor, and 4,096 rays from eye height
// in random horizontal-ish directions.
struct Scene {
  PhysicsWorld world;
  std::vector<Ray> rays;

  Scene() {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
    std::uniform_real_distribution<float> size(0.25f, 1.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);

    ColliderDef floor;
    floor.shape.type = ShapeType::Mesh;
    const int n = 20;
    for (int z = 0; z <= n; ++z) {
      for (int x = 0; x <= n; ++x) {
        floor.shape.vertices.push_back(
            {-100.0f + 10.0f * static_cast<float>(x), 0, -100.0f + 10.0f * static_cast<float>(z)});
      }
    }
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        const auto i = static_cast<uint32_t>(z * (n + 1) + x);
        const auto w = static_cast<uint32_t>(n + 1);
        floor.shape.indices.insert(floor.shape.indices.end(), {i, i + w, i + 1, i + 1, i + w, i + w + 1});
      }
    }
    world.createCollider(floor);

    for (int i = 0; i < 2000; ++i) {
      ColliderDef box;
      box.shape.halfExtents = {size(rng), size(rng), size(rng)};
      box.pose.position = {pos(rng), box.shape.halfExtents.y, pos(rng)};
      box.layer = i % 16;
      world.createCollider(box);
    }
    for (int i = 0; i < 4096; ++i) {
      glm::vec3 d(unit(rng), unit(rng) * 0.2f, unit(rng));
      if (glm::length(d) < 1e-3f) d = {1, 0, 0};
      rays.push_back({{pos(rng), 1.7f, pos(rng)}, glm::normalize(d)});
    }
    world.step(1.0f / 60.0f);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Every layer and no triggers, as the raw queries see the world, so both sides do the same work.
QueryFilter everything() {
  QueryFilter f;
  f.layerMask = kAllLayers;
  f.triggers = TriggerQuery::Ignore;
  return f;
}

// The raw callbacks see every collision group, as our queries with every layer do.
template <class Callback>
Callback& seeAll(Callback& cb) {
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  return cb;
}

// Runs `ours(i)` and `raw(i)` over the same block of query indices in a random order per block. Each returns an
// answer (a comparable value); differing answers count as mismatches.
// `between` runs after each block, untimed.
template <class Ours, class Raw, class Between = void (*)()>
void sideBySide(
    benchmark::State& state, Ours&& ours, Raw&& raw, int block = 64, Between between = [] {}) {
  std::mt19937 order(20240517);
  Clock::duration oursTime{}, rawTime{};
  std::vector<double> oursAnswers(static_cast<size_t>(block)), rawAnswers(static_cast<size_t>(block));
  int64_t mismatches = 0;
  size_t next = 0;
  for (auto _ : state) {
    const bool oursFirst = (order() & 1u) != 0;
    for (int pass = 0; pass < 2; ++pass) {
      const bool runOurs = (pass == 0) == oursFirst;
      const auto t0 = Clock::now();
      if (runOurs) {
        for (int k = 0; k < block; ++k) oursAnswers[static_cast<size_t>(k)] = ours(next + static_cast<size_t>(k));
      } else {
        for (int k = 0; k < block; ++k) rawAnswers[static_cast<size_t>(k)] = raw(next + static_cast<size_t>(k));
      }
      (runOurs ? oursTime : rawTime) += Clock::now() - t0;
    }
    for (int k = 0; k < block; ++k) {
      const double a = oursAnswers[static_cast<size_t>(k)], b = rawAnswers[static_cast<size_t>(k)];
      // 5 cm: Bullet's ray test against a box converges only that closely, and a direction normalised once
      // more (as our API does) can stop it a few millimetres elsewhere.
      if (std::abs(a - b) > 0.05) ++mismatches;
    }
    next += static_cast<size_t>(block);
    between();
  }
  const double n = static_cast<double>(state.iterations()) * block;
  state.SetItemsProcessed(state.iterations() * block * 2);
  state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(oursTime).count() / n;
  state.counters["raw_ns"] = std::chrono::duration<double, std::nano>(rawTime).count() / n;
  state.counters["ratio"] =
      std::chrono::duration<double>(oursTime).count() / std::max(1e-12, std::chrono::duration<double>(rawTime).count());
  state.counters["mismatches"] = static_cast<double>(mismatches);
}

// Answers: the hit distance, or -1 for no hit.

void BM_ClosestRay(benchmark::State& state) {
  Scene& s = scene();
  const btCollisionWorld& world = bulletWorld(s.world);
  const auto length = static_cast<float>(state.range(0));
  const QueryFilter filter = everything();
  sideBySide(
      state,
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        RaycastHit hit;
        return s.world.raycast(r.origin, r.direction, length, hit, filter) ? static_cast<double>(hit.distance) : -1.0;
      },
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * length);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        world.rayTest(from, to, seeAll(cb));
        return cb.hasHit() ? static_cast<double>(cb.m_closestHitFraction * length) : -1.0;
      });
}
BENCHMARK(BM_ClosestRay)->Arg(10)->Arg(100);

// Answer: the number of colliders hit along 100 m.
void BM_AllHitsRay(benchmark::State& state) {
  Scene& s = scene();
  const btCollisionWorld& world = bulletWorld(s.world);
  const QueryFilter filter = everything();
  std::vector<RaycastHit> hits;
  sideBySide(
      state,
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        s.world.raycastAll(r.origin, r.direction, 100.0f, hits, filter);
        return static_cast<double>(hits.size());
      },
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * 100.0f);
        btCollisionWorld::AllHitsRayResultCallback cb(from, to);
        cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        world.rayTest(from, to, seeAll(cb));
        return static_cast<double>(cb.m_collisionObjects.size());
      },
      16);
}
BENCHMARK(BM_AllHitsRay);

// Bullet reports a sweep that starts inside a box at fraction 0; ours never reports what it starts in, so the raw
// side drops those too, as any caller of Bullet must.
struct FromOutside final : btCollisionWorld::ClosestConvexResultCallback {
  using ClosestConvexResultCallback::ClosestConvexResultCallback;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

void BM_SphereCast(benchmark::State& state) {
  Scene& s = scene();
  const btCollisionWorld& world = bulletWorld(s.world);
  const QueryFilter filter = everything();
  btSphereShape sphere(0.3f);
  sideBySide(
      state,
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        RaycastHit hit;
        return s.world.sphereCast(r.origin, 0.3f, r.direction, 10.0f, hit, filter) ? static_cast<double>(hit.distance)
                                                                                   : -1.0;
      },
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * 10.0f);
        FromOutside cb(from, to);
        const btQuaternion q = btQuaternion::getIdentity();
        world.convexSweepTest(&sphere, btTransform(q, from), btTransform(q, to), seeAll(cb));
        return cb.hasHit() ? static_cast<double>(cb.m_closestHitFraction * 10.0f) : -1.0;
      });
}
BENCHMARK(BM_SphereCast);

// The player motor's sweep: an upright capsule 1.8 m tall, radius 0.4 m, 1 m along the ray's direction.
void BM_CapsuleSweep(benchmark::State& state) {
  Scene& s = scene();
  const btCollisionWorld& world = bulletWorld(s.world);
  const QueryFilter filter = everything();
  const float radius = 0.4f, height = 1.8f - 2 * 0.4f;
  btCapsuleShape capsule(radius, height);
  sideBySide(
      state,
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        const glm::vec3 p1 = r.origin - glm::vec3(0, height / 2, 0), p2 = r.origin + glm::vec3(0, height / 2, 0);
        RaycastHit hit;
        return s.world.capsuleCast(p1, p2, radius, r.direction, 1.0f, hit, filter) ? static_cast<double>(hit.distance)
                                                                                   : -1.0;
      },
      [&](size_t i) {
        const Ray& r = s.rays[i & 4095];
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * 1.0f);
        FromOutside cb(from, to);
        const btQuaternion q = btQuaternion::getIdentity();
        world.convexSweepTest(&capsule, btTransform(q, from), btTransform(q, to), seeAll(cb));
        return cb.hasHit() ? static_cast<double>(cb.m_closestHitFraction * 1.0f) : -1.0;
      });
}
BENCHMARK(BM_CapsuleSweep);

// Bullet's contactTest with a free-standing sphere, keeping each collider once where it really overlaps.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* query;
  std::vector<const btCollisionObject*>& out;
  Overlaps(const btCollisionObject* q, std::vector<const btCollisionObject*>& o) : query(q), out(o) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* o =
        w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
    if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    return 0;
  }
};

// Answer: the number of colliders within 7 m.
void BM_OverlapSphere(benchmark::State& state) {
  Scene& s = scene();
  btCollisionWorld& world = bulletWorld(s.world);
  const QueryFilter filter = everything();
  std::vector<OverlapHit> hits;
  btSphereShape sphere(7.0f);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  std::vector<const btCollisionObject*> found;
  sideBySide(
      state,
      [&](size_t i) {
        s.world.overlapSphere(s.rays[i & 4095].origin, 7.0f, hits, filter);
        return static_cast<double>(hits.size());
      },
      [&](size_t i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(s.rays[i & 4095].origin)));
        found.clear();
        Overlaps cb(&probe, found);
        world.contactTest(&probe, seeAll(cb));
        return static_cast<double>(found.size());
      },
      16);
}
BENCHMARK(BM_OverlapSphere);

// The world step: 300 dynamic boxes falling on a floor among 10 triggers, through our API; and the same bodies in a
// Bullet world made by hand. Every 2 s of simulated time both get the same upward kick, so neither settles to sleep.
struct StepWorlds {
  static constexpr int kBodies = 300;
  static constexpr float kDt = 1.0f / 60.0f;

  PhysicsWorld ours;
  std::vector<ColliderHandle> oursBodies;

  btDefaultCollisionConfiguration config{pools()};  // the pool sizes PhysicsWorld uses
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld raw{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> motions;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> rawBodies;
  int steps = 0;

  static btDefaultCollisionConstructionInfo pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }

  StepWorlds() {
    raw.setGravity(btVector3(0, -9.81f, 0));
    addBox({0, -0.5f, 0}, {40, 0.5f, 40}, 0.0f, false);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 10; ++i) addBox({u(rng) * 15, 1.5f, u(rng) * 15}, {2, 1.5f, 2}, 0.0f, true);
    for (int i = 0; i < kBodies; ++i)
      addBox({u(rng) * 12, 2.0f + static_cast<float>(i % 30) * 1.2f, u(rng) * 12}, {0.4f, 0.4f, 0.4f}, 2.0f, false);
  }
  ~StepWorlds() {
    for (auto& o : objects) {
      if (auto* body = btRigidBody::upcast(o.get())) {
        raw.removeRigidBody(body);
      } else {
        raw.removeCollisionObject(o.get());
      }
    }
  }

  void addBox(glm::vec3 at, glm::vec3 half, float mass, bool trigger) {
    ColliderDef d;
    d.shape.halfExtents = half;
    d.pose.position = at;
    d.kind = mass > 0 ? BodyKind::Dynamic : BodyKind::Static;
    d.mass = mass > 0 ? mass : 1.0f;
    d.trigger = trigger;
    const ColliderHandle h = ours.createCollider(d);
    if (mass > 0) oursBodies.push_back(h);

    auto shape = std::make_unique<btBoxShape>(bt(half));
    const btTransform pose(btQuaternion::getIdentity(), bt(at));
    if (trigger) {
      auto ghost = std::make_unique<btCollisionObject>();
      ghost->setCollisionShape(shape.get());
      ghost->setWorldTransform(pose);
      ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      raw.addCollisionObject(ghost.get());
      objects.push_back(std::move(ghost));
    } else {
      btVector3 inertia(0, 0, 0);
      if (mass > 0) shape->calculateLocalInertia(mass, inertia);
      auto motion = std::make_unique<btDefaultMotionState>(pose);
      btRigidBody::btRigidBodyConstructionInfo info(mass, motion.get(), shape.get(), inertia);
      info.m_friction = 0.5f;
      auto body = std::make_unique<btRigidBody>(info);
      raw.addRigidBody(body.get());
      if (mass > 0) rawBodies.push_back(body.get());
      motions.push_back(std::move(motion));
      objects.push_back(std::move(body));
    }
    shapes.push_back(std::move(shape));
  }

  void kickIfDue() {
    if (++steps % 120 != 0) return;
    for (ColliderHandle h : oursBodies) ours.addImpulse(h, {0, 12.0f, 0});
    for (btRigidBody* b : rawBodies) {
      b->activate(true);
      b->applyCentralImpulse(btVector3(0, 12.0f, 0));
    }
  }
};

// The worlds' answers are not compared (their contact details differ slightly): `mismatches` stays 0 here.
void BM_WorldStep(benchmark::State& state) {
  StepWorlds w;
  for (int i = 0; i < 60; ++i) {
    w.ours.step(StepWorlds::kDt);
    w.raw.stepSimulation(StepWorlds::kDt, 8, StepWorlds::kDt);
  }
  sideBySide(
      state,
      [&](size_t) {
        w.ours.step(StepWorlds::kDt);
        return 0.0;
      },
      [&](size_t) {
        w.raw.stepSimulation(StepWorlds::kDt, 8, StepWorlds::kDt);
        return 0.0;
      },
      1, [&] { w.kickIfDue(); });
}
BENCHMARK(BM_WorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace
