// Collider, Rigidbody and the physics system inside a ticking world: transforms in and out, triggers, queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/rigidbody.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SphereCollider;

// Writes "<label>:<entering object>" for each trigger entry it receives.
class TriggerLog : public engine::Component {
  // Receives entries for the trigger object it sits on. The optional onEnter hook lets a test act
  // in the middle of a delivery, while other receivers are still waiting for theirs.
  QV_COMPONENT(TriggerLog)

 public:
  // The log is held by address, so several receivers can write to one list and their order
  // relative to each other can be checked.
  TriggerLog(std::vector<std::string>& log, std::string label) : log_(&log), label_(std::move(label)) {}
  std::function<void(Collider&)> onEnter;
  void onTriggerEnter(Collider& other) override {
    log_->push_back(label_ + ":" + other.gameObject().name);
    // The line is logged before the hook runs, so a hook that switches the entering object off
    // still leaves its own record. An unset hook is skipped because calling an empty std::function
    // throws.
    if (onEnter) onEnter(other);
  }

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

// The table is a function-local static, built on the first call from the address of Component's
// table and nothing else.
const engine::MethodTable& TriggerLog::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// Writes "<phase>:<other object>" for each trigger exit, entry and stay it receives.
class PhaseLog : public engine::Component {
  QV_COMPONENT(PhaseLog)

 public:
  explicit PhaseLog(std::vector<std::string>& log) : log_(&log) {}
  // All three phases go to the same list, so a frame's exits, entries and stays can be compared as
  // one sequence.
  void onTriggerEnter(Collider& other) override { log_->push_back("enter:" + other.gameObject().name); }
  void onTriggerStay(Collider& other) override { log_->push_back("stay:" + other.gameObject().name); }
  void onTriggerExit(Collider& other) override { log_->push_back("exit:" + other.gameObject().name); }

 private:
  std::vector<std::string>* log_;
};

const engine::MethodTable& PhaseLog::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// Each test gets a fresh world with the physics system already added, plus an empty log that its
// receivers share.
class Components : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    world.addSystem<engine::PhysicsSystem>();
  }

  // The position is set before the collider is added, so the ball does not start at the origin,
  // where the tests put their trigger zones. Being kinematic, it stays exactly where a test moves
  // it.
  GameObject& kinematicBall(const std::string& name, glm::vec3 at) {
    GameObject& go = world.createObject(name);
    go.transform().setPosition(at);
    go.addComponent<Rigidbody>(1.0f, true);
    go.addComponent<SphereCollider>(0.3f);
    return go;
  }

  engine::World world{engine::WorldDef{40}};
  std::vector<std::string> log;
};

TEST_F(Components, TriggerEntriesReachEveryEnabledComponentOfTheTriggerObjectOnce) {
  GameObject& zone = world.createObject("zone");
  // The argument is the full edge length, so the zone reaches 2 m from its centre. A ball of
  // radius 0.3 at x = 1 spans 0.7 to 1.3 and is inside; at x = 10 it is well outside.
  zone.addComponent<BoxCollider>(glm::vec3(4.0f)).setTrigger(true);
  zone.addComponent<TriggerLog>(log, "first");
  // The disabled receiver sits between two enabled ones, so a delivery that stopped at it instead
  // of skipping it would lose "second".
  zone.addComponent<TriggerLog>(log, "off").setEnabled(false);
  zone.addComponent<TriggerLog>(log, "second");
  GameObject& a = kinematicBall("a", {10, 0, 0});
  GameObject& b = kinematicBall("b", {-10, 0, 0});
  // The entering side is not told.
  a.addComponent<TriggerLog>(log, "a-side");
  world.runFrames(2);
  EXPECT_TRUE(log.empty());

  a.transform().setPosition({1, 0, 0});
  world.step();
  // Receivers are told in the order they were added, and the missing "a-side" line shows that only
  // the trigger's object hears of the entry.
  EXPECT_EQ(log, (std::vector<std::string>{"first:a", "second:a"}));

  log.clear();
  b.transform().setPosition({-1, 0, 0});
  // The ball now reaches x = 1.5, still short of the zone's face at 2.
  a.transform().setPosition({1.2f, 0.3f, 0});  // moving about inside raises nothing
  world.runFrames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"first:b", "second:b"}));

  // Paused time: no step, no entries; they come once time runs again.
  log.clear();
  // Taken out while time still runs, so that the departure is registered and the later return
  // counts as a new entry.
  a.transform().setPosition({10, 0, 0});
  world.step();
  world.time().setTimeScale(0.0f);
  a.transform().setPosition({0, 1, 0});
  world.runFrames(3);
  EXPECT_TRUE(log.empty());
  world.time().setTimeScale(1.0f);
  world.step();
  EXPECT_EQ(log, (std::vector<std::string>{"first:a", "second:a"}));
}

TEST_F(Components, ExitsEntriesAndStaysReachTheTriggerOnceAFrameInThatOrder) {
  GameObject& zone = world.createObject("zone");
  zone.addComponent<BoxCollider>(glm::vec3(4.0f)).setTrigger(true);
  zone.addComponent<PhaseLog>(log);
  GameObject& a = kinematicBall("a", {10, 0, 0});
  GameObject& b = kinematicBall("b", {-10, 0, 0});
  world.runFrames(2);
  EXPECT_TRUE(log.empty());

  a.transform().setPosition({1, 0, 0});
  world.step();
  // The frame of entry already brings a stay as well, directly after the enter.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:a", "stay:a"}));
  log.clear();
  world.runFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"stay:a", "stay:a"}));

  log.clear();
  a.transform().setPosition({10, 0, 0});
  // Both balls move before the same step, so an exit and an entry fall in one frame and their
  // order is tested even though different objects cause them.
  b.transform().setPosition({-1, 0, 0});
  world.step();
  EXPECT_EQ(log, (std::vector<std::string>{"exit:a", "enter:b", "stay:b"}));

  // Stopped time: nobody is told anything, not even that b is still there.
  log.clear();
  world.time().setTimeScale(0.0f);
  world.runFrames(3);
  EXPECT_TRUE(log.empty());
  world.time().setTimeScale(1.0f);

  // Switched off inside: its exit is delivered although it is inactive; destroyed inside: nothing is.
  b.setActive(false);
  world.step();
  // No "stay:b" follows the exit, since b no longer counts as inside.
  EXPECT_EQ(log, (std::vector<std::string>{"exit:b"}));
  log.clear();
  a.transform().setPosition({0, 0, 0});
  world.step();
  world.destroy(a);  // still there, and inside, until the end of the next frame
  world.runFrames(2);
  // The first two lines come from the step before destroy. The next frame gives one more stay
  // because a still exists, and the last frame adds nothing, not even an exit.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:a", "stay:a", "stay:a"}));
}

TEST_F(Components, AReceiverSwitchingTheEnteringObjectOffStopsFurtherDeliveries) {
  GameObject& zone = world.createObject("kill");
  zone.addComponent<BoxCollider>(glm::vec3(4.0f)).setTrigger(true);
  // The hook runs during the delivery to "first", so "second" is skipped only if the entering
  // object's state is looked at again between receivers.
  zone.addComponent<TriggerLog>(log, "first").onEnter = [](Collider& other) { other.gameObject().setActive(false); };
  zone.addComponent<TriggerLog>(log, "second");
  GameObject& prop = kinematicBall("prop", {10, 0, 0});
  world.step();
  prop.transform().setPosition({0, 0, 0});
  world.step();
  EXPECT_EQ(log, (std::vector<std::string>{"first:prop"}));
  EXPECT_FALSE(prop.activeInHierarchy());

  // Back on inside the volume, it is a new entry.
  log.clear();
  prop.setActive(true);
  world.step();
  // The hook switches the prop off again, so once more only "first" gets to log.
  EXPECT_EQ(log, (std::vector<std::string>{"first:prop"}));
}

TEST_F(Components, CollidersFollowTheirObjectsTransformAndLayer) {
  GameObject& parent = world.createObject("parent");
  GameObject& crate = world.createObject("crate", &parent);
  crate.transform().setLocalPosition({5, 0, 0});
  BoxCollider& box = crate.addComponent<BoxCollider>(glm::vec3(1.0f));

  RaycastHit hit;
  // No frame has run yet: a collider can be hit as soon as it is added. Its near face is at 5 -
  // 0.5 = 4.5.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, &box);
  EXPECT_EQ(hit.gameObject, &crate);
  EXPECT_EQ(hit.transform(), &crate.transform());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  // Seen at once after an explicit sync, otherwise after the next physics phase.
  crate.transform().setLocalPosition({5, 0, 2});
  // The simulation still holds the old pose, so the ray hits a box whose transform has already
  // moved to z = 2.
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  world.system<engine::PhysicsSystem>()->syncTransforms();
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  crate.transform().setLocalPosition({5, 0, 0});

  // Moved through its parent and scaled.
  parent.transform().setPosition({0, 3, 0});
  // The scale stretches the 1 m box to 4 m along x, which puts its near face at 5 - 2 = 3. The
  // parent lifts it to y = 3, so the old ray passes below.
  crate.transform().setLocalScale({4, 1, 1});
  world.step();
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  ASSERT_TRUE(Physics::raycast({0, 3, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);

  // Also while time stands still.
  world.time().setTimeScale(0.0f);
  // With time scale 0 nothing is simulated, yet the step must still copy transforms into the
  // simulation.
  parent.transform().setPosition({0, 6, 0});
  world.step();
  EXPECT_TRUE(Physics::raycast({0, 6, 0}, {1, 0, 0}, hit));

  // Its layer is its object's.
  crate.setLayer(Physics::kIgnoreRaycastLayer);
  world.step();
  EXPECT_FALSE(Physics::raycast({0, 6, 0}, {1, 0, 0}, hit));
  // The default mask leaves this layer out, so the collider is found only when the mask is passed
  // explicitly.
  EXPECT_TRUE(Physics::raycast({0, 6, 0}, {1, 0, 0}, hit, 100.0f, Physics::kAllLayers));
}

TEST_F(Components, InactiveObjectsLeaveTheSimulationAndComeBackWhereTheyAre) {
  GameObject& wall = world.createObject("wall");
  wall.transform().setPosition({5, 0, 0});
  BoxCollider& box = wall.addComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));

  wall.setActive(false);
  // Switching off takes effect at once, without a step or a sync.
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  // Moved while out of the simulation. Reactivating must read the transform afresh, giving 8 - 0.5
  // = 7.5 rather than the old 4.5.
  wall.transform().setPosition({8, 0, 0});
  wall.setActive(true);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  // A disabled collider is out too.
  box.setEnabled(false);
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  box.setEnabled(true);
  EXPECT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));

  // Destroyed at the end of the frame: gone from the simulation.
  world.destroy(wall);
  world.step();
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  // The count shows that the collider itself was released, and not merely hidden from queries.
  EXPECT_EQ(world.system<engine::PhysicsSystem>()->physicsWorld().colliderCount(), 0u);
}

TEST_F(Components, SimulatedBodiesMoveTheirTransformAndTakeExplosions) {
  GameObject& ground = world.createObject("ground");
  // Half the 1 m thickness below zero puts the ground's top at y = 0, so a crate 1 m tall comes to
  // rest with its centre at 0.5.
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>(glm::vec3(40, 1, 40));
  GameObject& crate = world.createObject("crate");
  crate.transform().setPosition({3, 2, 0});
  BoxCollider& box = crate.addComponent<BoxCollider>();
  Rigidbody& body = crate.addComponent<Rigidbody>(4.0f);
  world.runSeconds(2.0);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);

  // The blast's own pattern: the overlap, skipping triggers, then strength × mass.
  GameObject& zone = world.createObject("zone");
  zone.addComponent<BoxCollider>(glm::vec3(2.0f)).setTrigger(true);
  const std::vector<Collider*> found =
      Physics::overlapSphere({0, 0.5f, 0}, 7.0f, Physics::kAllLayers, engine::QueryTriggers::Ignore);
  // The two are the ground and the crate; the zone also lies within the sphere and would be a
  // third if triggers were not ignored.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NE(std::find(found.begin(), found.end(), &box), found.end());
  ASSERT_EQ(box.attachedRigidbody(), &body);
  body.addExplosionForce(15.0f * body.mass(), {0, 0.5f, 0}, 7.0f, 3.0f);
  // The crate is 3 m from the centre of a 7 m blast, so the falloff is 1 - 3/7, about 0.571. The
  // mass factor cancels, leaving 15 × 0.571, about 8.57 m/s, readable before any step runs.
  EXPECT_NEAR(glm::length(body.velocity()), 15.0f * (1.0f - 3.0f / 7.0f), 1e-3f);
  world.step();
  EXPECT_GT(crate.transform().position().y, 0.55f);
  EXPECT_GT(crate.transform().position().x, 3.0f);

  // Made kinematic it stays where the transform puts it.
  body.setIsKinematic(true);
  crate.transform().setPosition({0, 10, 0});
  world.runFrames(10);
  EXPECT_EQ(crate.transform().position(), glm::vec3(0, 10, 0));
  // The speed gained from the blast is gone as well, not just held back while the body is
  // kinematic.
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
}

TEST_F(Components, IgnoredPairsAreKeptForCollidersNotYetInTheSimulation) {
  GameObject& zone = world.createObject("zone");
  zone.addComponent<BoxCollider>(glm::vec3(4.0f)).setTrigger(true);
  zone.addComponent<TriggerLog>(log, "zone");
  GameObject& later = world.createObject("later");
  // Switched off before its components are added, so the sphere has not yet entered the simulation
  // when the pair is ignored below.
  later.setActive(false);
  later.transform().setPosition({0, 0, 0});
  later.addComponent<Rigidbody>(1.0f, true);
  SphereCollider& sphere = later.addComponent<SphereCollider>(0.3f);
  Physics::ignoreCollision(sphere, *zone.getComponent<Collider>());

  // The sphere wakes at the centre of the zone, so an entry would be logged here if the ignored
  // pair had been lost.
  later.setActive(true);
  world.runFrames(3);
  EXPECT_TRUE(log.empty());

  // Passing false lifts the ignore. The sphere has not moved, but the overlap now counts as an
  // entry.
  Physics::ignoreCollision(sphere, *zone.getComponent<Collider>(), false);
  world.step();
  EXPECT_EQ(log, (std::vector<std::string>{"zone:later"}));
}

TEST_F(Components, RaycastAllReturnsComponentsInTheLibrarysOrder) {
  // Created out of distance order, so creation order and distance order cannot be mistaken for
  // each other.
  for (float x : {9.0f, 3.0f, 6.0f}) {
    GameObject& go = world.createObject("box" + std::to_string(static_cast<int>(x)));
    go.transform().setPosition({x, 0, 0});
    go.addComponent<BoxCollider>();
  }
  const std::vector<RaycastHit> hits = Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 20.0f);
  std::vector<engine::physics::RaycastHit> raw;
  // The same ray is put to the underlying physics world as the reference. The component query has
  // to keep that order, whether or not it is sorted by distance.
  world.system<engine::PhysicsSystem>()->physicsWorld().raycastAll({0, 0, 0}, {1, 0, 0}, 20.0f, raw);
  ASSERT_EQ(hits.size(), 3u);
  ASSERT_EQ(raw.size(), 3u);
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].collider->handle(), raw[i].collider);
    // Each near face is half a metre before its box's centre, so a distance of 8.5 plus 0.5 gives
    // 9 and the name "box9".
    EXPECT_EQ(hits[i].gameObject->name, "box" + std::to_string(static_cast<int>(hits[i].distance + 0.5f)));
  }
  EXPECT_TRUE(Physics::linecast({0, 0, 0}, {20, 0, 0}));
  EXPECT_FALSE(Physics::linecast({0, 5, 0}, {20, 5, 0}));
}

TEST(ComponentsWithoutPhysics, QueriesInAWorldWithoutCollidersAnswerNothing) {
  // Unlike the fixture's world, this one has no physics system added to it, and the queries must
  // still answer with no hit.
  engine::World world;
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 5.0f).empty());
  // The first collider brings the system along.
  world.createObject("wall").addComponent<BoxCollider>();
  EXPECT_NE(world.system<engine::PhysicsSystem>(), nullptr);
  EXPECT_EQ(Physics::overlapSphere({0, 0, 0}, 5.0f).size(), 1u);
}

}  // namespace
