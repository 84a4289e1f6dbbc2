// Debug shapes: recorded during a frame, kept for their duration of game time, then removed.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/debug_draw.h"

namespace {

// Records shapes from its update, as game code does.
class Drawer : public engine::Component {
  // The macro declares the staticMethods() that is defined outside the class below.
  QV_COMPONENT(Drawer)
 public:
  float duration = 0.0f;
  // Each update uses up one frame, so with the default of 1 a single shape is recorded however
  // often the world steps. A drop in the shape count then means removal and is not hidden by a new
  // recording.
  int framesLeft = 1;
  bool useStatic = false;
  void update() override {
    if (framesLeft <= 0) return;
    --framesLeft;
    if (useStatic)
      engine::DebugDraw::drawSphere({1, 2, 3}, 0.2f, engine::colors::kYellow, duration);
    else
      engine::DebugDraw::of(world()).line({0, 0, 0}, {0, 0, 5}, engine::colors::kRed, duration);
  }
};
// The table adds no entries and only links to the base component's table. As a function-local
// static it is built once, on the first call, and the returned reference stays valid.
const engine::MethodTable& Drawer::staticMethods() {
  static const engine::MethodTable table(&engine::Component::staticMethods());
  return table;
}

class DebugDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::LogSink::setEcho(false); }
  // The world runs 40 steps a second, so one step is 0.025 s. It must stay declared above the two
  // references, because their initialisers use it.
  engine::World world{{40}};
  // This call is what gives the world its DebugDraw system. The bare world in the static test
  // never makes it and has none.
  engine::DebugDraw& debug = engine::DebugDraw::of(world);
  Drawer& drawer = world.createObject("d").addComponent<Drawer>();
};

TEST_F(DebugDrawTest, ZeroDurationShapesAreKeptForOneDrawAfterTheirFrame) {
  world.step();
  ASSERT_EQ(debug.shapes().size(), 1u) << "drawn after the frame that recorded it";
  const engine::DebugShape& s = debug.shapes()[0];
  EXPECT_EQ(s.kind, engine::DebugShapeKind::Line);
  EXPECT_EQ(s.to, glm::vec3(0, 0, 5));
  EXPECT_EQ(s.color, engine::colors::kRed);
  // The drawer has no frames left, so this step records nothing and an empty list proves the old
  // line was removed.
  world.step();
  EXPECT_TRUE(debug.shapes().empty());
}

TEST_F(DebugDrawTest, TimedShapesExpireAfterTheirDurationOfGameTime) {
  drawer.duration = 1.0f;
  world.step();  // recorded at t = 0.025
  // Recorded at 0.025 with a duration of 1, the line runs out at about 1.025. This brings the time
  // to about 0.975, still inside; the next 0.1 s passes the end.
  world.runSeconds(0.95);
  EXPECT_EQ(debug.shapes().size(), 1u);
  world.runSeconds(0.1);
  EXPECT_TRUE(debug.shapes().empty());
}

TEST_F(DebugDrawTest, TimedShapesWaitWhileTimeIsFrozen) {
  drawer.duration = 0.5f;
  // One line is recorded at normal speed and the second during the frozen run, so a count of 2
  // also shows that updates go on while game time stands still.
  drawer.framesLeft = 2;
  world.step();
  world.time().setTimeScale(0.0f);
  world.runSeconds(5.0);
  EXPECT_EQ(debug.shapes().size(), 2u) << "neither expires while game time stands still";
  world.time().setTimeScale(1.0f);
  world.runSeconds(0.6);
  EXPECT_TRUE(debug.shapes().empty());
}

TEST_F(DebugDrawTest, StaticCallsRecordIntoTheCurrentWorldOnlyWhenItHasTheSystem) {
  drawer.useStatic = true;
  world.step();
  ASSERT_EQ(debug.shapes().size(), 1u);
  EXPECT_EQ(debug.shapes()[0].kind, engine::DebugShapeKind::Sphere);
  EXPECT_FLOAT_EQ(debug.shapes()[0].radius, 0.2f);
  EXPECT_EQ(debug.shapes()[0].from, glm::vec3(1, 2, 3));
  EXPECT_EQ(&engine::DebugDraw::of(world), &debug) << "one system per world";

  engine::World bare({40});
  auto& d = bare.createObject("d").addComponent<Drawer>();
  d.useStatic = true;
  bare.step();
  EXPECT_EQ(bare.system<engine::DebugDraw>(), nullptr);
}

TEST_F(DebugDrawTest, DisabledOrNonFiniteShapesAreNotRecorded) {
  debug.enabled = false;
  world.step();
  EXPECT_TRUE(debug.shapes().empty());
  debug.enabled = true;
  // Recording is switched on again before these calls, so the non-finite coordinates are the sole
  // reason for the list to stay empty.
  debug.line({0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0});
  debug.sphere({0, std::numeric_limits<float>::quiet_NaN(), 0}, 1.0f);
  EXPECT_TRUE(debug.shapes().empty());
  debug.ray({0, 0, 0}, {0, 2, 0}, engine::colors::kGreen, -3.0f);  // negative duration counts as 0
  ASSERT_EQ(debug.shapes().size(), 1u);
  EXPECT_EQ(debug.shapes()[0].to, glm::vec3(0, 2, 0));
}

}  // namespace
