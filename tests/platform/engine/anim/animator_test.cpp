// The Animator component in a world: when it advances, on which clock, and what disabling does.
#include "platform/engine/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/anim/animation_system.h"
#include "platform/engine/anim/controller_file.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {

// Steps small worlds by hand and checks when an Animator advances, what resets it and what it
// logs. The door controller is parsed from one JSON text, the fixture's world moves Animators on
// through its AnimationSystem, and Script lets a test run code inside update and late update. The
// last test builds its own world because it needs one without that system. Worlds are created with
// a rate of 40, so one frame is 1/40 s of game time.
constexpr const char* kDoor = R"({
  "parameters": [{"name": "Open", "type": "int"}, {"name": "Slam", "type": "trigger"}],
  "states": [{"name": "Closed", "length": 1, "loop": true}, {"name": "Opening", "length": 2}],
  "transitions": [
    {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open", "mode": "equals", "value": 1}]},
    {"from": "any", "to": "Closed", "conditions": [{"parameter": "Slam", "mode": "trigger"}]}
  ]})";

anim::ControllerPtr door() {
  anim::ControllerResult r = anim::parseController(kDoor, "door.json");
  // A gtest ASSERT only compiles in a function returning void, so a parse failure is recorded with
  // EXPECT and the error text.
  EXPECT_TRUE(r) << r.error;
  return r.controller;
}

// Runs a function in its update and another in its late update.
class Script : public Component {
  QV_COMPONENT(Script)
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;

 protected:
  void update() override {
    // Calling an empty std::function throws std::bad_function_call, so a hook the test left unset
    // is skipped.
    if (onUpdate) onUpdate();
  }
  void lateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};
const MethodTable& Script::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

class AnimatorInWorld : public ::testing::Test {
 protected:
  AnimatorInWorld() : world_({40}) { world_.addSystem<AnimationSystem>(); }
  World world_;
};

TEST_F(AnimatorInWorld, ParametersSetInUpdateAreSeenByLateUpdateOfTheSameFrame) {
  auto& go = world_.createObject("Door");
  auto& script = go.addComponent<Script>();  // created first, so it updates first
  auto& animator = go.addComponent<Animator>(door());
  std::string seen;
  script.onUpdate = [&] { animator.setInteger("Open", 1); };
  // This passes only if the system evaluates transitions after update and before late update of
  // the same step.
  script.onLateUpdate = [&] { seen = std::string(animator.currentStateInfo(0).name); };
  world_.step();
  EXPECT_EQ(seen, "Opening");
}

TEST_F(AnimatorInWorld, AdvancesOnScaledTime) {
  auto& animator = world_.createObject("Door").addComponent<Animator>(door());
  // 20 frames of 1/40 s make 0.5 s, half of Closed's length of 1.
  world_.runFrames(20);
  EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.5f, 1e-4);
  world_.time().setTimeScale(0.0f);
  world_.runFrames(40);
  EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.5f, 1e-4);
  world_.time().setTimeScale(0.5f);
  // 40 frames at half scale add 0.5 s, so the time goes from 0.5 to 1.0. Closed loops, yet the
  // value is expected to read 1.0 and not wrap to 0.
  world_.runFrames(40);
  EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 1.0f, 1e-4);
}

TEST_F(AnimatorInWorld, TriggersAreConsumedThroughFrames) {
  auto& animator = world_.createObject("Door").addComponent<Animator>(door());
  animator.setInteger("Open", 1);
  world_.step();
  ASSERT_TRUE(animator.currentStateInfo().isName("Opening"));
  // Open has to leave 1 first, or the condition from Closed to Opening would still hold once Slam
  // has led back to Closed.
  animator.setInteger("Open", 0);
  animator.setTrigger("Slam");
  world_.step();
  EXPECT_TRUE(animator.currentStateInfo().isName("Closed"));
  EXPECT_FALSE(animator.getTrigger("Slam"));
  EXPECT_FALSE(animator.isInTransition());
}

TEST_F(AnimatorInWorld, DisablingResetsUnlessAskedToKeepTheState) {
  auto& go = world_.createObject("Door");
  auto& animator = go.addComponent<Animator>(door());
  animator.setInteger("Open", 1);
  world_.runFrames(10);
  go.setActive(false);
  go.setActive(true);
  // No frame runs after the object is active again, so the reset to the default state, parameter
  // value and time zero must already be complete.
  EXPECT_TRUE(animator.currentStateInfo().isName("Closed"));
  EXPECT_EQ(animator.getInteger("Open"), 0);
  EXPECT_EQ(animator.currentStateInfo().normalizedTime, 0.0f);

  animator.keepStateOnDisable = true;
  animator.setInteger("Open", 1);
  world_.runFrames(10);
  animator.setEnabled(false);
  animator.setEnabled(true);
  EXPECT_TRUE(animator.currentStateInfo().isName("Opening"));
  EXPECT_EQ(animator.getInteger("Open"), 1);
}

TEST_F(AnimatorInWorld, OtherLayersReportLayerZeroWithAnError) {
  LogSink::clear();
  auto& animator = world_.createObject("Door").addComponent<Animator>(door());
  EXPECT_TRUE(animator.currentStateInfo(1).isName("Closed"));
  EXPECT_FALSE(animator.isInTransition(2));
  // The log is shared by the tests, hence the clear at the start; the count covers the message for
  // layer 1 only.
  EXPECT_EQ(LogSink::count("Animator on 'Door': layer 1 asked for; it has only layer 0"), 1);
}

TEST(AnimatorWithoutSystem, LogsOnceAndStaysPut) {
  LogSink::clear();
  World world({40});
  auto& animator = world.createObject("Door").addComponent<Animator>(door());
  animator.setInteger("Open", 1);
  // Switching the component off and on gives it a second chance to log, and the count below must
  // still be 1.
  animator.setEnabled(false);
  animator.setEnabled(true);
  world.runFrames(5);
  EXPECT_TRUE(animator.currentStateInfo().isName("Closed"));
  EXPECT_EQ(LogSink::count("Animator on 'Door': the world has no AnimationSystem; it does not advance"), 1);
}

}  // namespace
}  // namespace engine
