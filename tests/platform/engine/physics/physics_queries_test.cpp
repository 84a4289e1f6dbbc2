// Ray, all-hits, sphere-cast, line-cast and overlap queries against a real Bullet world, with layer and trigger
// filters.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/physics/bullet_access.h"
#include "platform/engine/physics/physics_world.h"

namespace {

using namespace engine::physics;

ColliderDef boxAt(glm::vec3 position, glm::vec3 halfExtents = glm::vec3(0.5f), int layer = 0, uint64_t user = 0) {
  ColliderDef def;
  def.shape.type = ShapeType::Box;
  def.shape.halfExtents = halfExtents;
  def.pose.position = position;
  def.layer = layer;
  def.userValue = user;
  return def;
}

class Queries : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
  }
  PhysicsWorld world;
};

TEST_F(Queries, AllHitsKeepBulletsOrderAndAgreeWithTheClosestHit) {
  // Boxes along +x, created in a scrambled order so that the broadphase has no reason to list them by distance.
  const float xs[] = {14.0f, 3.0f, 20.0f, 8.0f, 5.5f, 11.0f};
  std::vector<ColliderHandle> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back(world.createCollider(boxAt({xs[i], 0, 0}, glm::vec3(0.5f), 0, 100 + i)));
  world.createCollider(boxAt({8, 5, 0}));  // off the ray

  std::vector<RaycastHit> hits;
  world.raycastAll({0, 0, 0}, {1, 0, 0}, 30.0f, hits);
  ASSERT_EQ(hits.size(), 6u);

  // Same order as Bullet's own all-hits query on the same world.
  btCollisionWorld::AllHitsRayResultCallback raw(btVector3(0, 0, 0), btVector3(30, 0, 0));
  bulletWorld(world).rayTest(btVector3(0, 0, 0), btVector3(30, 0, 0), raw);
  ASSERT_EQ(raw.m_collisionObjects.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(static_cast<uint32_t>(raw.m_collisionObjects[i]->getUserIndex()), hits[i].collider.index) << i;
    EXPECT_NEAR(hits[i].distance, raw.m_hitFractions[i] * 30.0f, 1e-4f);
  }

  // This layout comes back out of distance order, so a sort slipped into the query would show here.
  EXPECT_FALSE(std::is_sorted(hits.begin(), hits.end(),
                              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; }));

  for (const RaycastHit& h : hits) {
    const auto i = static_cast<int>(h.userValue - 100);
    ASSERT_GE(i, 0);
    ASSERT_LT(i, 6);
    EXPECT_EQ(h.collider, boxes[i]);
    EXPECT_NEAR(h.distance, xs[i] - 0.5f, 1e-3f);
    EXPECT_NEAR(h.point.x, xs[i] - 0.5f, 1e-3f);
    EXPECT_NEAR(h.normal.x, -1.0f, 1e-4f);
  }

  RaycastHit closest;
  ASSERT_TRUE(world.raycast({0, 0, 0}, {1, 0, 0}, 30.0f, closest));
  const auto nearest = std::min_element(
      hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  EXPECT_EQ(closest.collider, nearest->collider);
  EXPECT_EQ(closest.collider, boxes[1]);
  EXPECT_NEAR(closest.distance, 2.5f, 1e-3f);
  EXPECT_EQ(closest.userValue, 101u);
}

TEST_F(Queries, LayerMasksAndTriggerOptionFilterEveryQuery) {
  // One collider per case, each alone on the line it is queried along.
  struct Case {
    const char* name;
    int layer;
    bool trigger;
    uint32_t mask;
    TriggerQuery triggers;
    bool expectHit;
  };
  const Case cases[] = {
      {"default layer, default mask", 0, false, kDefaultRaycastLayers, TriggerQuery::Collide, true},
      {"ignore-raycast layer, default mask", kIgnoreRaycastLayer, false, kDefaultRaycastLayers, TriggerQuery::Collide,
       false},
      {"ignore-raycast layer, all layers", kIgnoreRaycastLayer, false, kAllLayers, TriggerQuery::Collide, true},
      {"layer 13 in a mask of 0,10,11,13,20", 13, false, 1059841u, TriggerQuery::Collide, true},
      {"layer 12 outside that mask", 12, false, 1059841u, TriggerQuery::Collide, false},
      {"layer 31 (top bit)", 31, false, 1u << 31, TriggerQuery::Collide, true},
      {"empty mask", 0, false, 0u, TriggerQuery::Collide, false},
      {"trigger, triggers collide", 0, true, kAllLayers, TriggerQuery::Collide, true},
      {"trigger, triggers ignored", 0, true, kAllLayers, TriggerQuery::Ignore, false},
      {"solid, triggers ignored", 0, false, kAllLayers, TriggerQuery::Ignore, true},
  };
  float z = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderDef def = boxAt({5, 0, z}, glm::vec3(0.5f), c.layer);
    def.trigger = c.trigger;
    const ColliderHandle h = world.createCollider(def);
    ASSERT_FALSE(h.isNull());
    QueryFilter filter;
    filter.layerMask = c.mask;
    filter.triggers = c.triggers;

    RaycastHit hit;
    EXPECT_EQ(world.raycast({0, 0, z}, {1, 0, 0}, 10.0f, hit, filter), c.expectHit);
    std::vector<RaycastHit> all;
    world.raycastAll({0, 0, z}, {1, 0, 0}, 10.0f, all, filter);
    EXPECT_EQ(all.size(), c.expectHit ? 1u : 0u);
    EXPECT_EQ(world.linecast({0, 0, z}, {10, 0, z}, hit, filter), c.expectHit);
    EXPECT_EQ(world.sphereCast({0, 0, z}, 0.2f, {1, 0, 0}, 10.0f, hit, filter), c.expectHit);
    std::vector<OverlapHit> overlaps;
    world.overlapSphere({5, 0, z}, 0.3f, overlaps, filter);
    EXPECT_EQ(overlaps.size(), c.expectHit ? 1u : 0u);
    z += 10.0f;
  }
}

TEST_F(Queries, SphereCastStopsAtAWallThatARayPassesBy) {
  const ColliderHandle wall = world.createCollider(boxAt({10, 0, 0}, {0.5f, 3.0f, 3.0f}, 0, 7));
  // A post just beside the ray's line: the ray misses it, a fat sphere does not.
  const ColliderHandle post = world.createCollider(boxAt({5, 0, 0.8f}, {0.2f, 2.0f, 0.2f}));

  RaycastHit hit;
  ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.3f, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_EQ(hit.userValue, 7u);
  EXPECT_NEAR(hit.distance, 9.5f - 0.3f, 0.02f);
  EXPECT_NEAR(hit.point.x, 9.5f, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

  ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.7f, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, post);

  ASSERT_TRUE(world.raycast({0, 0, 0}, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, wall);

  // Too short to reach the wall, and a sweep that starts inside the wall does not report it.
  EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0.3f, {1, 0, 0}, 5.0f, hit));
  EXPECT_FALSE(world.sphereCast({10, 0, 0}, 0.2f, {1, 0, 0}, 5.0f, hit));
}

TEST_F(Queries, CapsuleCastHitsWhatItsCylinderMeetsAndAgreesWithTheSphereAtItsEnds) {
  // A thin bar at head height across the path: a sphere at the feet passes under it, the standing capsule does not.
  const ColliderHandle bar = world.createCollider(boxAt({5, 1.6f, 0}, {0.1f, 0.05f, 3.0f}, 0, 3));
  const ColliderHandle wall = world.createCollider(boxAt({12, 0, 0}, {0.5f, 4.0f, 4.0f}));
  const glm::vec3 feet{0, 0.4f, 0}, head{0, 1.6f, 0};

  RaycastHit hit;
  ASSERT_TRUE(world.capsuleCast(feet, head, 0.4f, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, bar);
  EXPECT_EQ(hit.userValue, 3u);
  EXPECT_NEAR(hit.distance, 4.9f - 0.4f, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-2f);
  ASSERT_TRUE(world.sphereCast(feet, 0.4f, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, wall);

  // Point order does not matter; equal points sweep a sphere; a lying capsule meets the wall with its cap.
  ASSERT_TRUE(world.capsuleCast(head, feet, 0.4f, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, bar);
  ASSERT_TRUE(world.capsuleCast(feet, feet, 0.4f, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 11.5f - 0.4f, 0.02f);
  ASSERT_TRUE(world.capsuleCast({-1, 0.4f, 0}, {1, 0.4f, 0}, 0.3f, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 11.5f - 1.3f, 0.02f);

  // Layer filters, a start inside a collider, a sweep too short, and bad arguments.
  QueryFilter noBar;
  noBar.layerMask = ~1u;
  EXPECT_FALSE(world.capsuleCast(feet, head, 0.4f, {1, 0, 0}, 20.0f, hit, noBar));
  EXPECT_FALSE(world.capsuleCast({12, 0.4f, 0}, {12, 1.6f, 0}, 0.2f, {1, 0, 0}, 3.0f, hit));
  EXPECT_FALSE(world.capsuleCast(feet, head, 0.4f, {1, 0, 0}, 4.0f, hit));
  EXPECT_FALSE(world.capsuleCast(feet, head, 0.0f, {1, 0, 0}, 20.0f, hit));
  EXPECT_FALSE(world.capsuleCast(feet, head, 0.4f, {0, 0, 0}, 20.0f, hit));
  EXPECT_TRUE(engine::LogSink::contains("physics: capsuleCast needs a positive radius"));
}

// A body resting on the ground asks the same downward sweep each frame; the memo answers it while nothing around has
// changed, and every change that could alter the answer makes it sweep again, giving what a fresh sweep gives.
TEST_F(Queries, ARememberedSweepGivesTheFreshAnswerThroughEveryChangeAroundIt) {
  const ColliderHandle ground = world.createCollider(boxAt({0, -0.5f, 0}, {10, 0.5f, 10}, 0, 7));
  const ColliderHandle far = world.createCollider(boxAt({30, 0.5f, 0}));
  ColliderHandle extra;
  ColliderDef crate = boxAt({0, 0.3f, 0}, {0.3f, 0.3f, 0.3f});
  crate.kind = BodyKind::Dynamic;
  const glm::vec3 bottom{0, 2.4f, 0}, top{0, 3.6f, 0};
  const glm::vec3 down{0, -1, 0};
  QueryFilter filter;
  filter.triggers = TriggerQuery::Ignore;
  SweepMemo memo;

  struct Row {
    const char* change;
    std::function<void()> apply;
    bool reused;  // the first sweep after the change
  };
  const std::vector<Row> rows = {
      {"nothing", [] {}, true},
      {"a collider far off moves",
       [&] {
         world.setPose(far, {{30, 2, 0}, glm::quat(1, 0, 0, 0)});
       },
       true},
      {"the ground rises",
       [&] {
         world.setPose(ground, {{0, -0.2f, 0}, glm::quat(1, 0, 0, 0)});
       },
       false},
      {"the ground's user value changes", [&] { world.setUserValue(ground, 8); }, true},
      {"a box appears in the way",
       [&] {
         extra = world.createCollider(boxAt({0, 1, 0}, glm::vec3(0.2f), 0, 9));
       },
       false},
      {"it moves aside out of reach",
       [&] {
         world.setPose(extra, {{0, 1, 5}, glm::quat(1, 0, 0, 0)});
       },
       false},
      {"it is destroyed", [&] { world.destroyCollider(extra); }, false},
      {"the ground leaves the mask", [&] { world.setLayer(ground, 3); }, false},
      {"it comes back", [&] { world.setLayer(ground, 0); }, false},
      {"the ground is disabled", [&] { world.setEnabled(ground, false); }, false},
      {"and enabled", [&] { world.setEnabled(ground, true); }, false},
      {"the ground turns into a trigger, which the query ignores", [&] { world.setTrigger(ground, true); }, false},
      {"and back", [&] { world.setTrigger(ground, false); }, false},
      {"the ground is reshaped",
       [&] {
         ShapeDef thick;
         thick.type = ShapeType::Box;
         thick.halfExtents = {10, 1, 10};
         world.setShape(ground, thick);
       },
       false},
      {"a crate falls onto the spot", [&] { extra = world.createCollider(crate); }, false},
      {"the crate drops in the step", [&] { world.step(1.0f / 60.0f); }, false},
  };
  // A new sweep records what is around it from its second asking on.
  RaycastHit first;
  for (int ask = 0; ask < 2; ++ask) (void)world.capsuleCast(bottom, top, 0.4f, down, 3.0f, first, filter, memo);
  EXPECT_EQ(memo.reuses(), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    row.apply();
    for (int ask = 0; ask < 2; ++ask) {
      const uint64_t before = memo.reuses();
      RaycastHit remembered, fresh;
      const bool a = world.capsuleCast(bottom, top, 0.4f, down, 3.0f, remembered, filter, memo);
      const bool b = world.capsuleCast(bottom, top, 0.4f, down, 3.0f, fresh, filter);
      ASSERT_EQ(a, b);
      // Asked again with nothing changed in between, it is always answered from the memo.
      EXPECT_EQ(memo.reuses() - before, ask == 1 || row.reused ? 1u : 0u) << "ask " << ask;
      if (!a) continue;
      EXPECT_EQ(remembered.collider, fresh.collider);
      EXPECT_EQ(remembered.userValue, fresh.userValue);
      EXPECT_EQ(remembered.distance, fresh.distance);
      EXPECT_EQ(remembered.point, fresh.point);
      EXPECT_EQ(remembered.normal, fresh.normal);
    }
  }

  // A different sweep is not answered from the memo of another.
  const uint64_t before = memo.reuses();
  RaycastHit other;
  ASSERT_TRUE(
      world.capsuleCast(bottom + glm::vec3(3, 0, 0), top + glm::vec3(3, 0, 0), 0.4f, down, 3.0f, other, filter, memo));
  EXPECT_EQ(other.collider, ground);
  EXPECT_EQ(memo.reuses(), before);

  // Nor is the same sweep in another world, even one made at the address of a destroyed one.
  for (int i = 0; i < 2; ++i) {
    std::optional<PhysicsWorld> again;
    again.emplace();
    (void)again->createCollider(boxAt({0, -0.5f, 0}, {10, 0.5f, 10}, 0, 7));
    for (int ask = 0; ask < 3; ++ask) {
      RaycastHit h;
      ASSERT_TRUE(again->capsuleCast(bottom, top, 0.4f, down, 3.0f, h, filter, memo));
      EXPECT_EQ(h.userValue, 7u);
    }
  }
  EXPECT_EQ(memo.reuses(), before + 2);  // the third asking in each world
}

TEST_F(Queries, OverlapSphereIsExactAndCanIgnoreTriggers) {
  const ColliderHandle near = world.createCollider(boxAt({2, 0, 0}));
  ColliderDef zone = boxAt({-2, 0, 0}, glm::vec3(1.0f));
  zone.trigger = true;
  const ColliderHandle trigger = world.createCollider(zone);
  // A box turned 45° about y, a face towards the centre 2.11 away: its bounding box reaches into the sphere, its
  // shape does not.
  ColliderDef turned = boxAt({2.2f, 0, 2.2f}, glm::vec3(1.0f));
  turned.pose.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  const ColliderHandle diamond = world.createCollider(turned);
  world.createCollider(boxAt({9, 0, 0}));  // out of reach

  std::vector<OverlapHit> hits;
  world.overlapSphere({0, 0, 0}, 1.9f, hits);
  ASSERT_EQ(hits.size(), 2u);
  auto has = [&](ColliderHandle h) {
    return std::any_of(hits.begin(), hits.end(), [&](const OverlapHit& o) { return o.collider == h; });
  };
  EXPECT_TRUE(has(near));
  EXPECT_TRUE(has(trigger));
  EXPECT_FALSE(has(diamond));

  QueryFilter solidOnly;
  solidOnly.triggers = TriggerQuery::Ignore;
  world.overlapSphere({0, 0, 0}, 1.9f, hits, solidOnly);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, near);

  // Grown past that face.
  world.overlapSphere({0, 0, 0}, 2.15f, hits, solidOnly);
  EXPECT_EQ(hits.size(), 2u);
}

// Boxes, spheres and capsules are answered without Bullet's contact test: the answers and their order must be its
// own, for turned and offset shapes and for spheres that swallow a shape whole or barely touch it.
TEST_F(Queries, OverlapSphereAgreesWithBulletsContactTestOnEveryShape) {
  uint64_t seed = 7;
  const auto uniform = [&seed](float lo, float hi) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<float>(seed >> 40) / static_cast<float>(1ull << 24);
  };
  std::vector<ColliderHandle> made;
  for (int i = 0; i < 60; ++i) {
    ColliderDef def;
    def.shape.type = i % 4 == 0 ? ShapeType::Sphere : i % 4 == 1 ? ShapeType::Capsule : ShapeType::Box;
    def.shape.halfExtents = {uniform(0.1f, 1.5f), uniform(0.1f, 1.5f), uniform(0.1f, 1.5f)};
    def.shape.radius = uniform(0.1f, 1.0f);
    def.shape.height = def.shape.radius * 2.0f + uniform(0.0f, 2.0f);
    if (i % 3 == 0) def.shape.center = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    def.pose.position = {uniform(-10, 10), uniform(-3, 3), uniform(-10, 10)};
    def.pose.rotation = glm::normalize(glm::quat(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
    if (i % 5 == 0) def.kind = BodyKind::Kinematic;
    def.userValue = static_cast<uint64_t>(i);
    made.push_back(world.createCollider(def));
  }
  // A mesh goes through Bullet in both.
  ColliderDef ramp;
  ramp.shape.type = ShapeType::Mesh;
  ramp.shape.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 1, 2}, {-2, 1, 2}};
  ramp.shape.indices = {0, 2, 1, 0, 3, 2};
  ramp.userValue = 100;
  world.createCollider(ramp);

  struct BulletHits final : btCollisionWorld::ContactResultCallback {
    std::vector<uint64_t> users;
    const btCollisionObject* query = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      if (cp.getDistance() > 0) return 0;
      const btCollisionObject* o = a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
      const auto user = static_cast<uint64_t>(o->getUserIndex());
      if (std::find(users.begin(), users.end(), user) == users.end()) users.push_back(user);
      return 0;
    }
  };
  int compared = 0;
  for (int q = 0; q < 300; ++q) {
    const glm::vec3 centre{uniform(-11, 11), uniform(-4, 4), uniform(-11, 11)};
    const float radius = q % 10 == 0 ? uniform(6, 12) : uniform(0.05f, 3.0f);
    std::vector<OverlapHit> ours;
    world.overlapSphere(centre, radius, ours);
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
    BulletHits theirs;
    theirs.query = &probe;
    bulletWorld(world).contactTest(&probe, theirs);
    std::vector<uint64_t> slots;
    for (const OverlapHit& h : ours) slots.push_back(h.collider.index);
    EXPECT_EQ(slots, theirs.users) << "sphere " << q << " of radius " << radius;
    compared += static_cast<int>(ours.size());
  }
  EXPECT_GT(compared, 300) << "the spheres met shapes";
}

TEST_F(Queries, MeshCollidersAreOneSidedForRaysAndReportedOncePerRay) {
  // Two parallel quads of one mesh, facing −x (towards a ray coming from the origin).
  ColliderDef def;
  def.shape.type = ShapeType::Mesh;
  def.shape.vertices = {{5, -1, -1}, {5, -1, 1}, {5, 1, 1}, {5, 1, -1}, {8, -1, -1}, {8, -1, 1}, {8, 1, 1}, {8, 1, -1}};
  def.shape.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  const ColliderHandle mesh = world.createCollider(def);
  ASSERT_FALSE(mesh.isNull());

  RaycastHit hit;
  ASSERT_TRUE(world.raycast({0, 0.2f, 0.1f}, {1, 0, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

  std::vector<RaycastHit> all;
  world.raycastAll({0, 0.2f, 0.1f}, {1, 0, 0}, 20.0f, all);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NEAR(all[0].distance, 5.0f, 1e-3f);

  // From behind, the faces point away: nothing is hit.
  EXPECT_FALSE(world.raycast({20, 0.2f, 0.1f}, {-1, 0, 0}, 30.0f, hit));
}

TEST_F(Queries, ExcludingAColliderSkipsItAndWhatItIgnores) {
  const ColliderHandle self = world.createCollider(boxAt({2, 0, 0}));
  const ColliderHandle friendBox = world.createCollider(boxAt({4, 0, 0}));
  const ColliderHandle wall = world.createCollider(boxAt({6, 0, 0}));
  world.ignoreCollision(self, friendBox);

  QueryFilter filter;
  filter.exclude = self;
  RaycastHit hit;
  ASSERT_TRUE(world.raycast({0, 0, 0}, {1, 0, 0}, 10.0f, hit, filter));
  EXPECT_EQ(hit.collider, wall);
  ASSERT_TRUE(world.raycast({0, 0, 0}, {1, 0, 0}, 10.0f, hit));
  EXPECT_EQ(hit.collider, self);
}

TEST_F(Queries, PosesMovedByHandAreSeenByTheNextQuery) {
  const ColliderHandle box = world.createCollider(boxAt({5, 0, 0}));
  RaycastHit hit;
  ASSERT_TRUE(world.raycast({0, 0, 0}, {1, 0, 0}, 10.0f, hit));
  world.setPose(box, {{5, 4, 0}, glm::quat(1, 0, 0, 0)});
  EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, 10.0f, hit));
  ASSERT_TRUE(world.raycast({0, 4, 0}, {1, 0, 0}, 10.0f, hit));
  EXPECT_EQ(hit.collider, box);

  world.setEnabled(box, false);
  EXPECT_FALSE(world.raycast({0, 4, 0}, {1, 0, 0}, 10.0f, hit));
  world.setEnabled(box, true);
  EXPECT_TRUE(world.raycast({0, 4, 0}, {1, 0, 0}, 10.0f, hit));

  // A layer change takes effect at once.
  world.setLayer(box, kIgnoreRaycastLayer);
  EXPECT_FALSE(world.raycast({0, 4, 0}, {1, 0, 0}, 10.0f, hit));
}

TEST_F(Queries, BadArgumentsReportNoHitAndLog) {
  world.createCollider(boxAt({5, 0, 0}));
  RaycastHit hit;
  std::vector<OverlapHit> overlaps{{}};
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 10.0f, hit));
  EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, std::nanf(""), hit));
  EXPECT_FALSE(world.sphereCast({0, 0, 0}, -1.0f, {1, 0, 0}, 10.0f, hit));
  world.overlapSphere({5, 0, 0}, 0.0f, overlaps);
  EXPECT_TRUE(overlaps.empty());
  EXPECT_GE(engine::LogSink::entries().size(), 4u);
  // Negative lengths and a zero-length line are simply empty queries.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, -3.0f, hit));
  EXPECT_FALSE(world.linecast({1, 0, 0}, {1, 0, 0}, hit));
  // An infinite length is clamped and still finds the box.
  EXPECT_TRUE(world.raycast({0, 0, 0}, {1, 0, 0}, INFINITY, hit));
}

}  // namespace
