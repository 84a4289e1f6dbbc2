// Trigger volumes in a real Bullet world: one entry event per collider, again only after leaving, read after the step.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/physics/physics_world.h"

namespace {

using namespace engine::physics;

Pose at(glm::vec3 p) { return {p, glm::quat(1, 0, 0, 0)}; }

class Triggers : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    ColliderDef zoneDef;
    zoneDef.shape.halfExtents = {2, 2, 2};
    zoneDef.trigger = true;
    zoneDef.userValue = 99;
    zone = world.createCollider(zoneDef);
  }

  ColliderHandle kinematicBox(glm::vec3 p, uint64_t user) {
    ColliderDef def;
    def.kind = BodyKind::Kinematic;
    def.pose.position = p;
    def.userValue = user;
    return world.createCollider(def);
  }

  // Entries of the last step for the zone, as user values of the entering colliders.
  std::vector<uint64_t> stepAndCollect(float dt = 1.0f / 40.0f) {
    world.step(dt);
    std::vector<uint64_t> out;
    for (const TriggerEvent& e : world.triggerEvents()) {
      EXPECT_EQ(e.trigger, zone);
      EXPECT_EQ(e.triggerUserValue, 99u);
      out.push_back(e.otherUserValue);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  PhysicsWorld world{WorldDef{.gravity = {0, 0, 0}}};
  ColliderHandle zone;
};

TEST_F(Triggers, EachEnteringColliderRaisesOneEventUntilItLeavesAndComesBack) {
  const ColliderHandle a = kinematicBox({10, 0, 0}, 1);
  const ColliderHandle b = kinematicBox({-10, 0, 0}, 2);
  const ColliderHandle c = kinematicBox({0, 10, 0}, 3);
  EXPECT_TRUE(stepAndCollect().empty());

  world.setPose(a, at({1, 0, 0}));
  world.setPose(b, at({-1, 0, 0}));
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{1, 2}));

  // Staying (and moving about) inside raises nothing more.
  for (int i = 0; i < 10; ++i) {
    world.setPose(a, at({1, 0.1f * static_cast<float>(i), 0}));
    EXPECT_TRUE(stepAndCollect().empty()) << i;
  }

  world.setPose(c, at({0, 1, 0}));
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{3}));

  // Out and back in: a second event for that collider only.
  world.setPose(a, at({10, 0, 0}));
  EXPECT_TRUE(stepAndCollect().empty());
  world.setPose(a, at({0.5f, 0, 0}));
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{1}));

  // Events are kept only until the next step.
  EXPECT_TRUE(stepAndCollect().empty());
}

TEST_F(Triggers, FallingBodiesPassThroughAndAreReportedOnce) {
  PhysicsWorld gravityWorld;
  ColliderDef zoneDef;
  zoneDef.shape.halfExtents = {3, 0.5f, 3};
  zoneDef.trigger = true;
  const ColliderHandle gravityZone = gravityWorld.createCollider(zoneDef);
  std::vector<ColliderHandle> balls;
  for (int i = 0; i < 3; ++i) {
    ColliderDef def;
    def.shape.type = ShapeType::Sphere;
    def.shape.radius = 0.3f;
    def.kind = BodyKind::Dynamic;
    def.pose.position = {static_cast<float>(i) - 1.0f, 2.0f + static_cast<float>(i), 0};
    def.userValue = 10 + static_cast<uint64_t>(i);
    balls.push_back(gravityWorld.createCollider(def));
  }
  std::vector<int> entries(3, 0);
  for (int frame = 0; frame < 80; ++frame) {
    gravityWorld.step(1.0f / 40.0f);
    for (const TriggerEvent& e : gravityWorld.triggerEvents()) {
      EXPECT_EQ(e.trigger, gravityZone);
      ++entries[e.otherUserValue - 10];
    }
  }
  EXPECT_EQ(entries, (std::vector<int>{1, 1, 1}));
  for (ColliderHandle ball : balls) EXPECT_LT(gravityWorld.pose(ball).position.y, -3.0f);
}

TEST_F(Triggers, StaticCollidersIgnoredPairsAndOtherTriggersRaiseNothing) {
  // A static box placed inside the zone: neither moves, so nothing ever enters.
  ColliderDef rock;
  rock.pose.position = {1.5f, 0, 0};
  world.createCollider(rock);
  // A moving trigger overlapping this one (but not the rock).
  ColliderDef other;
  other.trigger = true;
  other.kind = BodyKind::Kinematic;
  other.pose.position = {-1.3f, 0, 0};
  world.createCollider(other);
  // A kinematic box that ignores the zone.
  const ColliderHandle ghost = kinematicBox({10, 0, 0}, 5);
  world.ignoreCollision(ghost, zone);
  world.setPose(ghost, at({0, 0, 0}));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(stepAndCollect().empty());

  // Restored while inside: it enters now.
  world.ignoreCollision(ghost, zone, false);
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{5}));
}

TEST_F(Triggers, DisablingOrDestroyingInsideForgetsTheOverlap) {
  const ColliderHandle a = kinematicBox({0, 0, 0}, 1);
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{1}));

  // Switched off and on again inside the volume: it enters again.
  world.setEnabled(a, false);
  EXPECT_TRUE(stepAndCollect().empty());
  world.setEnabled(a, true);
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{1}));

  // Destroyed inside; a new collider in the same slot is a new arrival.
  world.destroyCollider(a);
  EXPECT_TRUE(stepAndCollect().empty());
  const ColliderHandle b = kinematicBox({0, 0, 0}, 2);
  EXPECT_EQ(b.index, a.index);
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{2}));

  // Turning the zone into a solid and back re-arms it.
  world.setTrigger(zone, false);
  EXPECT_TRUE(stepAndCollect().empty());
  world.setTrigger(zone, true);
  EXPECT_EQ(stepAndCollect(), (std::vector<uint64_t>{2}));
}

TEST_F(Triggers, ATriggerSwitchedOnAroundARestingBodySeesItEnter) {
  PhysicsWorld gravityWorld;
  ColliderDef floor;
  floor.shape.halfExtents = {10, 0.5f, 10};
  floor.pose.position = {0, -0.5f, 0};
  gravityWorld.createCollider(floor);
  ColliderDef ball;
  ball.shape.type = ShapeType::Sphere;
  ball.kind = BodyKind::Dynamic;
  ball.pose.position = {0, 0.5f, 0};
  const ColliderHandle resting = gravityWorld.createCollider(ball);
  ColliderDef zoneDef;
  zoneDef.shape.halfExtents = {2, 2, 2};
  zoneDef.trigger = true;
  zoneDef.enabled = false;
  const ColliderHandle late = gravityWorld.createCollider(zoneDef);
  for (int i = 0; i < 200; ++i) gravityWorld.step(1.0f / 40.0f);  // the ball falls asleep

  gravityWorld.setEnabled(late, true);
  gravityWorld.step(1.0f / 40.0f);
  ASSERT_EQ(gravityWorld.triggerEvents().size(), 1u);
  EXPECT_EQ(gravityWorld.triggerEvents()[0].other, resting);
  EXPECT_EQ(gravityWorld.triggerEvents()[0].trigger, late);
}

TEST_F(Triggers, AStepShorterThanTheSubStepRaisesNothingUntilTimeAddsUp) {
  const ColliderHandle a = kinematicBox({10, 0, 0}, 1);
  world.setPose(a, at({0, 0, 0}));
  EXPECT_TRUE(stepAndCollect(0.005f).empty());
  EXPECT_EQ(world.lastSubStepCount(), 0);
  EXPECT_EQ(stepAndCollect(0.015f), (std::vector<uint64_t>{1}));
  EXPECT_EQ(world.lastSubStepCount(), 1);
}

// User values of the colliders in `events` that refer to the zone, sorted.
std::vector<uint64_t> others(const std::vector<TriggerEvent>& events, ColliderHandle zone) {
  std::vector<uint64_t> out;
  for (const TriggerEvent& e : events)
    if (e.trigger == zone) out.push_back(e.otherUserValue);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Triggers, OverlapsListWhoIsInsideAndExitsWhoLeftOrWasTakenOut) {
  const ColliderHandle a = kinematicBox({10, 0, 0}, 1);
  const ColliderHandle b = kinematicBox({-10, 0, 0}, 2);
  const ColliderHandle c = kinematicBox({0, 10, 0}, 3);
  world.step(1.0f / 40.0f);
  EXPECT_TRUE(world.triggerOverlaps().empty());

  world.setPose(a, at({1, 0, 0}));
  world.setPose(b, at({-1, 0, 0}));
  world.setPose(c, at({0, 1, 0}));
  world.step(1.0f / 40.0f);
  // The step's entries are inside too.
  EXPECT_EQ(others(world.triggerOverlaps(), zone), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_TRUE(world.triggerExits().empty());
  for (int i = 0; i < 3; ++i) {
    world.step(1.0f / 40.0f);
    EXPECT_EQ(others(world.triggerOverlaps(), zone), (std::vector<uint64_t>{1, 2, 3})) << i;
    EXPECT_TRUE(world.triggerExits().empty()) << i;
  }

  // Walking out, being switched off and starting to ignore the zone all end the overlap once.
  world.setPose(a, at({10, 0, 0}));
  world.setEnabled(b, false);
  world.ignoreCollision(c, zone);
  world.step(1.0f / 40.0f);
  EXPECT_EQ(others(world.triggerExits(), zone), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_TRUE(world.triggerOverlaps().empty());
  for (const TriggerEvent& e : world.triggerExits()) EXPECT_TRUE(world.isValid(e.other));
  world.step(1.0f / 40.0f);
  EXPECT_TRUE(world.triggerExits().empty());

  // A collider destroyed inside leaves with a handle that no longer resolves.
  world.setEnabled(b, true);
  world.step(1.0f / 40.0f);
  EXPECT_EQ(others(world.triggerEvents(), zone), (std::vector<uint64_t>{2}));
  world.destroyCollider(b);
  world.step(1.0f / 40.0f);
  ASSERT_EQ(world.triggerExits().size(), 1u);
  EXPECT_EQ(world.triggerExits()[0].otherUserValue, 2u);
  EXPECT_FALSE(world.isValid(world.triggerExits()[0].other));
  EXPECT_TRUE(world.triggerOverlaps().empty());
}

}  // namespace
