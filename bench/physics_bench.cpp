// Closest-hit rays through the physics API against raw Bullet on the same world of 2,000 boxes and a mesh floor.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <glm/geometric.hpp>
#include <random>
#include <vector>

#include "platform/engine/physics/bullet_access.h"
#include "platform/engine/physics/physics_world.h"

namespace {

using namespace engine::physics;

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

// One shared scene: 2,000 boxes of 0.5–2 m scattered over 200 m × 200 m on a triangle-mesh floor, and 4,096 rays
// from eye height in random horizontal-ish directions.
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

void BM_ApiClosestRay(benchmark::State& state) {
  Scene& s = scene();
  const auto length = static_cast<float>(state.range(0));
  size_t i = 0;
  int hits = 0;
  RaycastHit hit;
  // Every layer, as the raw query sees them, so both do the same work.
  QueryFilter filter;
  filter.layerMask = kAllLayers;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 4095];
    hits += s.world.raycast(r.origin, r.direction, length, hit, filter) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RawBulletClosestRay(benchmark::State& state) {
  Scene& s = scene();
  const btCollisionWorld& world = bulletWorld(s.world);
  const auto length = static_cast<float>(state.range(0));
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 4095];
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const glm::vec3 end = r.origin + r.direction * length;
    const btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    hits += cb.hasHit() ? 1 : 0;
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// Interleaved so that both run under the same machine conditions.
BENCHMARK(BM_ApiClosestRay)->Arg(10)->Arg(100);
BENCHMARK(BM_RawBulletClosestRay)->Arg(10)->Arg(100);

void BM_ApiRaycastAll(benchmark::State& state) {
  Scene& s = scene();
  size_t i = 0;
  std::vector<RaycastHit> hits;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 4095];
    s.world.raycastAll(r.origin, r.direction, 100.0f, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApiRaycastAll);

void BM_ApiOverlapSphere7m(benchmark::State& state) {
  Scene& s = scene();
  size_t i = 0;
  std::vector<OverlapHit> hits;
  QueryFilter filter;
  filter.layerMask = kAllLayers;
  filter.triggers = TriggerQuery::Ignore;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 4095];
    s.world.overlapSphere(r.origin, 7.0f, hits, filter);
    benchmark::DoNotOptimize(hits.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApiOverlapSphere7m);

void BM_ApiSphereCast(benchmark::State& state) {
  Scene& s = scene();
  size_t i = 0;
  RaycastHit hit;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ & 4095];
    benchmark::DoNotOptimize(s.world.sphereCast(r.origin, 0.3f, r.direction, 10.0f, hit));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApiSphereCast);

}  // namespace
