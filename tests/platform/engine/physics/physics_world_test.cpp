// Colliders and bodies in a real Bullet world: handles, definitions, simulation, ignore pairs and explosion impulses.
#include "platform/engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/engine/base/log.h"

namespace {

using namespace engine::physics;

ColliderDef box(glm::vec3 position, glm::vec3 halfExtents = glm::vec3(0.5f)) {
  ColliderDef def;
  def.shape.halfExtents = halfExtents;
  def.pose.position = position;
  return def;
}

ColliderDef dynamicSphere(glm::vec3 position, float mass = 1.0f, float radius = 0.5f) {
  ColliderDef def;
  def.shape.type = ShapeType::Sphere;
  def.shape.radius = radius;
  def.pose.position = position;
  def.kind = BodyKind::Dynamic;
  def.mass = mass;
  return def;
}

void stepSeconds(PhysicsWorld& world, float seconds, float dt = 1.0f / 40.0f) {
  for (float t = 0; t < seconds; t += dt) world.step(dt);
}

class World : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
  }
};

TEST_F(World, HandlesGoStaleWhenDestroyedAndSlotsAreReused) {
  PhysicsWorld world;
  const ColliderHandle a = world.createCollider(box({0, 0, 0}));
  ASSERT_TRUE(world.isValid(a));
  EXPECT_EQ(world.colliderCount(), 1u);
  world.destroyCollider(a);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_EQ(world.colliderCount(), 0u);
  world.destroyCollider(a);  // twice is harmless

  const ColliderHandle b = world.createCollider(box({3, 0, 0}));
  EXPECT_EQ(b.index, a.index);
  EXPECT_NE(b.generation, a.generation);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_FALSE(world.isValid(ColliderHandle{}));

  // A stale handle is logged and changes nothing.
  engine::LogSink::clear();
  world.setPose(a, {{9, 9, 9}, glm::quat(1, 0, 0, 0)});
  EXPECT_EQ(world.pose(b).position, glm::vec3(3, 0, 0));
  EXPECT_EQ(engine::LogSink::entries().size(), 1u);
}

TEST_F(World, UnusableDefinitionsAreRefusedWithAReason) {
  struct Case {
    const char* name;
    ColliderDef def;
  };
  std::vector<Case> cases;
  cases.push_back({"flat box", box({0, 0, 0}, {1, 0, 1})});
  ColliderDef sphere = dynamicSphere({0, 0, 0});
  sphere.shape.radius = -1;
  cases.push_back({"negative radius", sphere});
  ColliderDef massless = dynamicSphere({0, 0, 0}, 0.0f);
  cases.push_back({"dynamic without mass", massless});
  ColliderDef layer = box({0, 0, 0});
  layer.layer = 32;
  cases.push_back({"layer 32", layer});
  ColliderDef mesh;
  mesh.shape.type = ShapeType::Mesh;
  mesh.shape.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  mesh.shape.indices = {0, 1, 3};
  cases.push_back({"mesh index out of range", mesh});
  mesh.shape.indices = {0, 1};
  cases.push_back({"mesh with a partial triangle", mesh});
  ColliderDef lost = box({0, 0, 0});
  lost.pose.position.x = std::nanf("");
  cases.push_back({"non-finite pose", lost});

  PhysicsWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogSink::clear();
    EXPECT_TRUE(world.createCollider(c.def).isNull());
    ASSERT_EQ(engine::LogSink::entries().size(), 1u);
    EXPECT_EQ(engine::LogSink::entries()[0].level, engine::LogLevel::Error);
  }
  EXPECT_EQ(world.colliderCount(), 0u);
}

TEST_F(World, DynamicBodiesFallAndRestOnStaticGround) {
  PhysicsWorld world;
  world.createCollider(box({0, -0.5f, 0}, {10, 0.5f, 10}));
  const ColliderHandle ball = world.createCollider(dynamicSphere({0, 3, 0}));
  world.step(0.1f);
  EXPECT_EQ(world.lastSubStepCount(), 6);
  EXPECT_LT(world.pose(ball).position.y, 3.0f);
  EXPECT_LT(world.linearVelocity(ball).y, -0.5f);
  stepSeconds(world, 3.0f);
  EXPECT_NEAR(world.pose(ball).position.y, 0.5f, 0.05f);

  // Zero or negative time steps nothing.
  const glm::vec3 before = world.pose(ball).position;
  world.step(0.0f);
  world.step(-1.0f);
  EXPECT_EQ(world.lastSubStepCount(), 0);
  EXPECT_EQ(world.pose(ball).position, before);
}

TEST_F(World, KinematicBodiesPushDynamicOnesAndSwitchKinds) {
  PhysicsWorld world(WorldDef{.gravity = {0, 0, 0}});
  ColliderDef pusherDef = box({0, 0, 0});
  pusherDef.kind = BodyKind::Kinematic;
  const ColliderHandle pusher = world.createCollider(pusherDef);
  const ColliderHandle ball = world.createCollider(dynamicSphere({1.2f, 0, 0}));
  for (int i = 1; i <= 40; ++i) {
    world.setPose(pusher, {{0.05f * static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0)});
    world.step(1.0f / 40.0f);
  }
  EXPECT_NEAR(world.pose(pusher).position.x, 2.0f, 1e-5f);
  EXPECT_GT(world.pose(ball).position.x, 2.9f);

  // Made dynamic, the former pusher drifts with what it is given; made static again, it stays.
  world.setBodyKind(pusher, BodyKind::Dynamic, 2.0f);
  EXPECT_EQ(world.bodyKind(pusher), BodyKind::Dynamic);
  EXPECT_FLOAT_EQ(world.mass(pusher), 2.0f);
  world.setLinearVelocity(pusher, {0, 0, -1});
  stepSeconds(world, 0.5f);
  EXPECT_LT(world.pose(pusher).position.z, -0.3f);
  world.setBodyKind(pusher, BodyKind::Static, 0.0f);
  const glm::vec3 parked = world.pose(pusher).position;
  stepSeconds(world, 0.5f);
  EXPECT_EQ(world.pose(pusher).position, parked);
  EXPECT_EQ(world.linearVelocity(pusher), glm::vec3(0.0f));
}

TEST_F(World, IgnoredPairsPassThroughEachOtherUntilRestored) {
  PhysicsWorld world;
  const ColliderHandle floor = world.createCollider(box({0, -0.5f, 0}, {10, 0.5f, 10}));
  const ColliderHandle sinker = world.createCollider(dynamicSphere({0, 1, 0}));
  const ColliderHandle rester = world.createCollider(dynamicSphere({3, 1, 0}));
  world.ignoreCollision(floor, sinker);
  EXPECT_TRUE(world.isIgnoringCollision(sinker, floor));
  stepSeconds(world, 1.5f);
  EXPECT_LT(world.pose(sinker).position.y, -2.0f);
  EXPECT_NEAR(world.pose(rester).position.y, 0.5f, 0.05f);

  // Lying on the floor, then ignored: it drops through even though the pair already had contact points.
  world.ignoreCollision(floor, rester);
  stepSeconds(world, 1.0f);
  EXPECT_LT(world.pose(rester).position.y, 0.0f);

  // Destroying one side clears the pair; a collider reusing the slot starts with no ignore pairs.
  world.destroyCollider(sinker);
  EXPECT_FALSE(world.isIgnoringCollision(floor, sinker));
  const ColliderHandle fresh = world.createCollider(dynamicSphere({-3, 1, 0}));
  EXPECT_EQ(fresh.index, sinker.index);
  EXPECT_FALSE(world.isIgnoringCollision(floor, fresh));
  stepSeconds(world, 1.5f);
  EXPECT_NEAR(world.pose(fresh).position.y, 0.5f, 0.05f);

  // Restored while still overlapping the floor's bounds: collisions resume.
  world.setPose(rester, {{3, 0.6f, 0}, glm::quat(1, 0, 0, 0)});
  world.setLinearVelocity(rester, {0, 0, 0});
  world.ignoreCollision(floor, rester, false);
  stepSeconds(world, 1.0f);
  EXPECT_NEAR(world.pose(rester).position.y, 0.5f, 0.05f);
}

TEST_F(World, ExplosionImpulseScalesWithStrengthAndFallsOffWithDistance) {
  PhysicsWorld world(WorldDef{.gravity = {0, 0, 0}});
  const glm::vec3 centre(0, 0, 0);
  const float radius = 7.0f;
  struct Case {
    float mass;
    float distance;
  };
  const Case cases[] = {{1, 0.0f}, {1, 3.5f}, {2, 3.5f}, {5, 3.5f}, {1, 6.0f}, {1, 7.0f}, {1, 9.0f}};
  // All on the x axis; no step is taken, so bodies sharing a spot do not matter.
  std::vector<ColliderHandle> bodies;
  for (const Case& c : cases) bodies.push_back(world.createCollider(dynamicSphere({c.distance, 0, 0}, c.mass, 0.2f)));
  for (size_t i = 0; i < bodies.size(); ++i) {
    // Strength proportional to mass, as a blast gives it: the speed then depends on the distance alone.
    world.addExplosionForce(bodies[i], 15.0f * cases[i].mass, centre, radius, 0.0f);
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    const float falloff = c.distance >= radius ? 0.0f : 1.0f - c.distance / radius;
    const glm::vec3 v = world.linearVelocity(bodies[i]);
    // Momentum gained equals strength × falloff; speed = 15 × falloff for every mass.
    EXPECT_NEAR(glm::length(v) * c.mass, 15.0f * c.mass * falloff, 1e-3f);
    EXPECT_NEAR(glm::length(v), 15.0f * falloff, 1e-3f);
    if (falloff > 0 && c.distance > 0) {
      EXPECT_GT(v.x, 0.0f);
    }
  }
}

TEST_F(World, ExplosionLiftsWithTheUpwardModifierAndWakesSleepers) {
  PhysicsWorld world;
  world.createCollider(box({0, -0.5f, 0}, {20, 0.5f, 20}));
  const ColliderHandle crate = world.createCollider(dynamicSphere({3, 0.5f, 0}, 4.0f));
  stepSeconds(world, 4.0f);  // long enough to fall asleep on the ground
  const glm::vec3 rest = world.pose(crate).position;

  // Blast level with the crate's centre: without the modifier the push is horizontal, with 3 it lifts.
  world.addExplosionForce(crate, 15.0f * 4.0f, {0, 0.5f, 0}, 7.0f, 3.0f);
  const glm::vec3 v = world.linearVelocity(crate);
  EXPECT_GT(v.y, 0.5f * v.x);
  EXPECT_GT(v.x, 0.0f);
  EXPECT_NEAR(glm::length(v), 15.0f * (1.0f - 3.0f / 7.0f), 1e-3f);
  world.step(1.0f / 40.0f);
  EXPECT_GT(world.pose(crate).position.y, rest.y);

  // Static and kinematic colliders are not pushed.
  const ColliderHandle wall = world.createCollider(box({-2, 1, 0}));
  world.addExplosionForce(wall, 100.0f, {0, 0, 0}, 7.0f, 0.0f);
  EXPECT_EQ(world.linearVelocity(wall), glm::vec3(0.0f));
}

TEST_F(World, ShapesCentresAndMeshesBuildUsableColliders) {
  PhysicsWorld world;
  ColliderDef capsule;
  capsule.shape.type = ShapeType::Capsule;
  capsule.shape.radius = 0.4f;
  capsule.shape.height = 2.0f;
  capsule.shape.center = {0, 1, 0};  // feet at the pose
  capsule.pose.position = {5, 0, 0};
  const ColliderHandle body = world.createCollider(capsule);
  RaycastHit hit;
  ASSERT_TRUE(world.raycast({5, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_EQ(hit.collider, body);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);

  // Resized in place.
  ShapeDef taller = capsule.shape;
  taller.height = 3.0f;
  taller.center = {0, 1.5f, 0};
  world.setShape(body, taller);
  ASSERT_TRUE(world.raycast({5, 10, 0}, {0, -1, 0}, 20.0f, hit));
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);

  // A mesh made dynamic falls as its convex hull.
  ColliderDef tetra;
  tetra.shape.type = ShapeType::Mesh;
  tetra.shape.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  tetra.shape.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  tetra.pose.position = {-5, 3, 0};
  const ColliderHandle rock = world.createCollider(tetra);
  world.setBodyKind(rock, BodyKind::Dynamic, 3.0f);
  stepSeconds(world, 0.5f);
  EXPECT_LT(world.pose(rock).position.y, 2.0f);
}

}  // namespace
