// The stick: axes from the finger's offset over the radius, the dead zone, full deflection, return to
// centre, the floating variant, and how it shares the move axes with another feeder.
#include <cmath>

#include "touch_fixture.h"

namespace {
using qvtest::TouchTest;

struct StickCase {
  const char* name;
  glm::vec2 offset;  // canvas units from the stick's centre (y down)
  float horizontal;
  float vertical;
};

class StickAxes : public TouchTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickAxes, OffsetOverRadiusWithADeadZone) {
  const StickCase& c = GetParam();
  make();  // radius 100, dead zone 0.15
  const glm::vec2 centre = at("Stick");
  ASSERT_TRUE(touch->touchDown(7, centre));
  touch->touchMove(7, centre + c.offset);
  world.step();
  EXPECT_NEAR(axis("Horizontal"), c.horizontal, 1e-5f);
  EXPECT_NEAR(axis("Vertical"), c.vertical, 1e-5f);
  EXPECT_NEAR(touch->stickValue().y, c.vertical, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Touch, StickAxes,
    ::testing::Values(StickCase{"SeventyPercentUp", {0.0f, -70.0f}, 0.0f, 0.7f},
                      StickCase{"SeventyPercentRight", {70.0f, 0.0f}, 0.7f, 0.0f},
                      StickCase{"HalfDownLeft", {-30.0f, 40.0f}, -0.3f, -0.4f},
                      StickCase{"InsideTheDeadZone", {10.0f, -8.0f}, 0.0f, 0.0f},
                      StickCase{"JustPastTheDeadZone", {0.0f, -16.0f}, 0.0f, 0.16f},
                      StickCase{"BeyondTheRadiusClampsToOne", {0.0f, -250.0f}, 0.0f, 1.0f},
                      StickCase{"BeyondTheRadiusDiagonal", {300.0f, -300.0f}, std::sqrt(0.5f), std::sqrt(0.5f)}),
    [](const ::testing::TestParamInfo<StickCase>& p) { return std::string(p.param.name); });

TEST_F(TouchTest, ReleasingTheStickReturnsTheAxesAndTheKnobToTheCentre) {
  make();
  const glm::vec2 centre = at("Stick");
  touch->touchDown(3, centre);
  touch->touchMove(3, centre + glm::vec2(0.0f, -70.0f));
  world.step();
  ASSERT_NEAR(axis("Vertical"), 0.7f, 1e-5f);
  EXPECT_NEAR(at("Stick/Base/Knob").y, centre.y - 70.0f, 1e-3f);  // the knob follows the finger

  touch->touchMove(3, centre + glm::vec2(0.0f, -300.0f));
  world.step();
  EXPECT_NEAR(at("Stick/Base/Knob").y, centre.y - 100.0f, 1e-3f);  // and stops at the rim

  touch->touchUp(3);
  world.step();
  EXPECT_EQ(axis("Vertical"), 0.0f);
  EXPECT_EQ(axis("Horizontal"), 0.0f);
  EXPECT_FALSE(touch->isHeld("Stick"));
  EXPECT_EQ(at("Stick/Base/Knob"), centre);
  world.runFrames(3);
  EXPECT_EQ(axis("Vertical"), 0.0f);  // stays at rest
}

TEST_F(TouchTest, TheStickTakesOneFingerAndTouchesOutsideItsZoneMissIt) {
  overlays::TouchInputDef def = qvtest::shownControls();
  def.lookPad.enabled = false;
  make(def);
  const glm::vec2 centre = at("Stick");
  EXPECT_FALSE(touch->touchDown(1, {640.0f, 100.0f}));  // empty middle of the screen
  ASSERT_TRUE(touch->touchDown(2, centre));
  EXPECT_FALSE(touch->touchDown(3, centre + glm::vec2(20.0f)));  // a second thumb on the stick
  touch->touchMove(3, centre + glm::vec2(0.0f, -90.0f));         // ignored: no control took it
  world.step();
  EXPECT_EQ(axis("Vertical"), 0.0f);
  EXPECT_EQ(touch->touchCount(), 1u);
}

TEST_F(TouchTest, AFloatingStickCentresWhereTheThumbLands) {
  overlays::TouchInputDef def = qvtest::shownControls();
  def.stick.floating = true;
  make(def);
  const glm::vec2 landing = at("Stick") + glm::vec2(60.0f, 50.0f);  // off the resting centre
  ASSERT_TRUE(touch->touchDown(4, landing));
  world.step();
  EXPECT_EQ(axis("Vertical"), 0.0f);  // no offset yet: the centre came to the thumb
  EXPECT_NEAR(at("Stick/Base").x, landing.x, 1e-3f);
  touch->touchMove(4, landing + glm::vec2(0.0f, -50.0f));
  world.step();
  EXPECT_NEAR(axis("Vertical"), 0.5f, 1e-5f);
  touch->touchUp(4);
  world.step();
  EXPECT_EQ(at("Stick/Base"), at("Stick"));  // back to its resting place
}

TEST_F(TouchTest, APushedStickWinsOverTheKeysAndHandsTheAxisBackOnRelease) {
  make();
  // Another feeder (the desktop keyboard) writes the axis before every frame.
  auto keyboardFrame = [&](float v) {
    input().setAxis("Vertical", v);
    world.step();
  };
  const glm::vec2 centre = at("Stick");
  touch->touchDown(1, centre);
  touch->touchMove(1, centre + glm::vec2(0.0f, 40.0f));  // pulled back
  keyboardFrame(1.0f);
  EXPECT_NEAR(axis("Vertical"), -0.4f, 1e-5f);
  touch->touchUp(1);
  keyboardFrame(1.0f);
  EXPECT_EQ(axis("Vertical"), 1.0f);  // the key's value, not a stuck 0
  keyboardFrame(0.0f);
  EXPECT_EQ(axis("Vertical"), 0.0f);

  // Held inside the dead zone, the stick leaves the keys alone.
  touch->touchDown(1, centre + glm::vec2(0.0f, 5.0f));
  keyboardFrame(-1.0f);
  EXPECT_EQ(axis("Vertical"), -1.0f);
}

}  // namespace
