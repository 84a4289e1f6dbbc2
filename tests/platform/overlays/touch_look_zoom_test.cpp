// Drag axes: the look pad's "Mouse X"/"Mouse Y" and the zoom strip's "Mouse Scroll Wheel", per
// frame, scaled, and added to what another feeder wrote.
#include "platform/kit/kit_input.h"
#include "touch_fixture.h"

namespace {
using qvtest::TouchTest;

const glm::vec2 kPad{800.0f, 300.0f};  // open look pad, away from every button

TEST_F(TouchTest, TheLookPadWritesDragDeltasScaledBySensitivity) {
  make();  // 0.1 axis units per canvas unit
  ASSERT_TRUE(touch->touchDown(5, kPad));
  world.step();
  EXPECT_EQ(axis("Mouse X"), 0.0f);  // a finger at rest does not turn
  touch->touchMove(5, kPad + glm::vec2(20.0f, 0.0f));
  touch->touchMove(5, kPad + glm::vec2(30.0f, -40.0f));  // both moves of one frame add up
  world.step();
  EXPECT_NEAR(axis("Mouse X"), 3.0f, 1e-5f);
  EXPECT_NEAR(axis("Mouse Y"), 4.0f, 1e-5f);  // up is positive
  world.step();
  EXPECT_EQ(axis("Mouse X"), 0.0f);  // deltas last one frame
  EXPECT_EQ(axis("Mouse Y"), 0.0f);
  EXPECT_FALSE(touch->touchDown(6, kPad + glm::vec2(100.0f, 100.0f)));  // one finger looks at a time
}

TEST_F(TouchTest, LookSensitivityAndInvertedY) {
  overlays::TouchInputDef def = qvtest::shownControls();
  def.lookPad.sensitivity = 0.25f;
  def.lookPad.invertY = true;
  make(def);
  touch->touchDown(5, kPad);
  touch->touchMove(5, kPad + glm::vec2(-8.0f, -12.0f));
  world.step();
  EXPECT_NEAR(axis("Mouse X"), -2.0f, 1e-5f);
  EXPECT_NEAR(axis("Mouse Y"), -3.0f, 1e-5f);
}

TEST_F(TouchTest, SlidingOnTheFireButtonAlsoLooks) {
  make();
  const glm::vec2 fire = at("Fire");
  touch->touchDown(1, fire);
  touch->touchMove(1, fire + glm::vec2(-50.0f, 0.0f));
  world.step();
  EXPECT_TRUE(input().getKey("Mouse0"));
  EXPECT_NEAR(axis("Mouse X"), -5.0f, 1e-5f);
}

TEST_F(TouchTest, LookDeltasAddToTheMouse) {
  make();
  touch->touchDown(5, kPad);
  touch->touchMove(5, kPad + glm::vec2(10.0f, 0.0f));
  input().setAxis("Mouse X", 0.5f);  // the desktop mouse's motion this frame
  world.step();
  EXPECT_NEAR(axis("Mouse X"), 1.5f, 1e-5f);
  input().setAxis("Mouse X", 0.25f);
  world.step();
  EXPECT_NEAR(axis("Mouse X"), 0.25f, 1e-5f);  // the mouse alone once the finger rests
}

TEST_F(TouchTest, TheZoomStripWritesScrollUnits) {
  make();  // 0.01 scroll units per canvas unit, up positive
  engine::GameObject& body = world.createObject("Player");
  auto& kit = body.addComponent<kit::KitInput>();
  const glm::vec2 strip = at("Zoom");
  ASSERT_TRUE(touch->touchDown(2, strip));
  touch->touchMove(2, strip + glm::vec2(0.0f, -50.0f));
  world.step();
  EXPECT_NEAR(axis("Mouse Scroll Wheel"), 0.5f, 1e-5f);
  EXPECT_NEAR(kit.scrollWheel, 0.5f, 1e-5f);
  EXPECT_NEAR(overlays::TouchInput::getAxis(world, "Mouse Scroll Wheel"), 0.5f, 1e-5f);
  touch->touchMove(2, strip + glm::vec2(5.0f, 30.0f));  // back down 80; sideways does nothing
  world.step();
  EXPECT_NEAR(axis("Mouse Scroll Wheel"), -0.8f, 1e-5f);
  world.step();
  EXPECT_EQ(axis("Mouse Scroll Wheel"), 0.0f);
  EXPECT_EQ(axis("Mouse Y"), 0.0f);  // zooming never turns the view
}

TEST_F(TouchTest, ASlideThatEndsBeforeTheFrameStillZooms) {
  make();
  const glm::vec2 strip = at("Zoom");
  touch->touchDown(2, strip);
  touch->touchMove(2, strip + glm::vec2(0.0f, -20.0f));
  touch->touchUp(2);
  world.step();
  EXPECT_NEAR(axis("Mouse Scroll Wheel"), 0.2f, 1e-5f);
}

TEST_F(TouchTest, HoldingTheCameraButtonAndSlidingZooms) {
  // The third-person camera zooms only while its button is held: one thumb does both.
  make();
  engine::GameObject& body = world.createObject("Player");
  auto& kit = body.addComponent<kit::KitInput>();
  const glm::vec2 cam = at("Camera");
  touch->touchDown(9, cam);
  world.step();
  EXPECT_TRUE(kit.toggleCameraPress);
  world.runFrames(10);
  touch->touchMove(9, cam + glm::vec2(0.0f, 60.0f));
  world.step();
  EXPECT_TRUE(kit.toggleCameraHold);
  EXPECT_NEAR(kit.scrollWheel, -0.6f, 1e-5f);
  EXPECT_EQ(kit.lookY, 0.0f);
}

}  // namespace
