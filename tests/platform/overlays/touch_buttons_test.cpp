// Buttons: held keys with their press edge, taps inside one frame, several fingers at once, the
// shooter kit's key names, and other UI that keeps its presses.
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/kit/kit_input.h"
#include "touch_fixture.h"

namespace {
using qvtest::TouchTest;

// Puts fingers down on the on-screen buttons by id and checks the keys that the world's input
// reports. A test calls make() first, since it creates the controls and steps once before at()
// looks up their rectangles. touchDown answers at once whether a control took the finger, but key
// states are read after the next step. A finger id belongs to its control until touchUp, and may
// then be used again.
TEST_F(TouchTest, AHeldButtonHoldsItsKeyWithOnePressEdge) {
  make();
  ASSERT_TRUE(touch->touchDown(1, at("Jump")));
  world.step();
  EXPECT_TRUE(input().getKey("Space"));
  EXPECT_TRUE(input().getKeyDown("Space"));
  world.runFrames(5);
  EXPECT_TRUE(input().getKey("Space"));
  EXPECT_FALSE(input().getKeyDown("Space"));
  EXPECT_TRUE(touch->isHeld("Jump"));
  touch->touchUp(1);
  world.step();
  EXPECT_FALSE(input().getKey("Space"));
  EXPECT_TRUE(input().getKeyUp("Space"));
}

// Down and up both arrive before the step, yet the key must not be lost: the first frame reports
// it pressed and held, the second released, and the later ones nothing.
TEST_F(TouchTest, ATapInsideOneFrameStillGivesOnePressEdge) {
  make();
  touch->touchDown(1, at("Reload"));
  touch->touchUp(1);
  world.step();
  EXPECT_TRUE(input().getKeyDown("R"));
  EXPECT_TRUE(input().getKey("R"));
  world.step();
  EXPECT_FALSE(input().getKey("R"));
  EXPECT_TRUE(input().getKeyUp("R"));
  for (int i = 0; i < 4; ++i) {
    world.step();
    EXPECT_FALSE(input().getKeyDown("R")) << "frame " << i;  // one tap, one press
  }
}

TEST_F(TouchTest, AReleaseAfterTheFrameSawThePressLeavesNoSecondPress) {
  make();
  touch->touchDown(1, at("Use"));
  world.step();
  ASSERT_TRUE(input().getKeyDown("F"));
  // The press was already reported, so the handling that saves a short tap must not report it
  // again on release.
  touch->touchUp(1);
  int presses = 0;
  for (int i = 0; i < 5; ++i) {
    world.step();
    presses += input().getKeyDown("F") ? 1 : 0;
  }
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(input().getKey("F"));
}

TEST_F(TouchTest, TheStickAndFireAreHeldTogetherByTwoFingers) {
  make();
  engine::GameObject& body = world.createObject("Player");
  auto& kit = body.addComponent<kit::KitInput>();

  const glm::vec2 stick = at("Stick");
  ASSERT_TRUE(touch->touchDown(11, stick));
  // Canvas y grows downward, so -70 pushes the stick up; over its radius of 100 that gives 0.7.
  touch->touchMove(11, stick + glm::vec2(0.0f, -70.0f));
  ASSERT_TRUE(touch->touchDown(12, at("Fire")));
  world.step();
  EXPECT_NEAR(kit.moveY, 0.7f, 1e-5f);
  EXPECT_TRUE(kit.fireHold);
  EXPECT_TRUE(kit.firePress);
  EXPECT_EQ(touch->touchCount(), 2u);

  world.step();
  EXPECT_NEAR(kit.moveY, 0.7f, 1e-5f);
  EXPECT_TRUE(kit.fireHold);
  EXPECT_FALSE(kit.firePress);

  touch->touchUp(12);  // lift the fire finger; the thumb stays on the stick
  world.step();
  EXPECT_FALSE(kit.fireHold);
  EXPECT_TRUE(kit.fireRelease);
  EXPECT_NEAR(kit.moveY, 0.7f, 1e-5f);

  touch->touchUp(11);
  world.step();
  EXPECT_EQ(kit.moveY, 0.0f);
}

TEST_F(TouchTest, AKeyStaysDownUntilTheLastFingerOnItLifts) {
  overlays::TouchInputDef def = qvtest::shownControls();
  def.buttons.push_back(
      {"Fire2", "Mouse0", "FIRE", engine::UiLayout::at(engine::Anchor::TopLeft, {400, 60}, {100, 100})});
  make(def);
  touch->touchDown(1, at("Fire"));
  touch->touchDown(2, at("Fire2"));
  world.step();
  // Fire2 still holds Mouse0, so this lift must give neither a released key nor a release edge.
  touch->touchUp(1);
  world.step();
  EXPECT_TRUE(input().getKey("Mouse0"));
  EXPECT_FALSE(input().getKeyUp("Mouse0"));
  touch->touchUp(2);
  world.step();
  EXPECT_FALSE(input().getKey("Mouse0"));
}

TEST_F(TouchTest, TheDefaultButtonsFeedTheKeysTheShooterKitReads) {
  make();
  // The expected keys come from the kit's own default bindings, so a change on one side alone
  // fails here.
  const kit::KeyBindings kb;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Fire", kb.fire},           {"Aim", kb.zoom},        {"Jump", kb.jump},         {"Crouch", kb.crouch},
      {"Reload", kb.reload},       {"Grenade", kb.grenade}, {"Melee", kb.melee},       {"Use", kb.use},
      {"Camera", kb.toggleCamera}, {"Sprint", kb.sprint},   {"LeanLeft", kb.leanLeft}, {"LeanRight", kb.leanRight}};
  for (const auto& [button, key] : expected) {
    ASSERT_TRUE(touch->touchDown(1, at(button))) << button;
    world.step();
    EXPECT_TRUE(input().getKeyDown(key)) << button << " -> " << key;
    touch->touchUp(1);
    world.step();
    EXPECT_FALSE(input().getKey(key)) << button;
  }
  // Equal counts catch a default button that was added without a row in this table.
  EXPECT_EQ(touch->def().buttons.size(), expected.size());
}

TEST_F(TouchTest, AButtonHitsOnlyInsideItsCircleAndAFingerKeepsItWhileSliding) {
  overlays::TouchInputDef def = qvtest::shownControls();
  // With the look pad on, it could take the corner touch below and turn the expected refusal into
  // a hit.
  def.lookPad.enabled = false;
  make(def);
  const auto r = ui.rectOf(*touch->control("Fire"));
  ASSERT_TRUE(r.has_value());
  // In a 100-unit square, a point 2 units in from the corner is about 68 from the centre, well
  // outside the circle's 50.
  EXPECT_FALSE(touch->touchDown(1, r->min + glm::vec2(2.0f)));  // the square's corner
  ASSERT_TRUE(touch->touchDown(2, r->center()));
  // The circle is tested when the finger goes down, not while it moves, so the key stays held.
  touch->touchMove(2, r->center() + glm::vec2(400.0f, -300.0f));  // slid far off the face
  world.step();
  EXPECT_TRUE(input().getKey("Mouse0"));
}

TEST_F(TouchTest, OtherUiKeepsItsPressesWhereItTakesInput) {
  make();
  // The game's own canvas, under the controls: a pause button and a crosshair over the look pad.
  engine::UiBuilder b(*world.scenes().active());
  engine::GameObject& hud = b.canvas({.name = "Hud"});
  engine::Button& pause =
      b.button(hud, {.name = "Pause", .layout = engine::UiLayout::at(engine::Anchor::Top, {200, 20}, {80, 80})});
  b.image(hud, {.name = "Crosshair", .layout = engine::UiLayout::at(engine::Anchor::Center, {150, 0}, {60, 60})});
  const glm::vec2 pauseAt{840.0f, 60.0f};
  const glm::vec2 crosshairAt{790.0f, 360.0f};
  // Proves that the point really lies on the pause button; otherwise the refusal below would say
  // nothing about other UI.
  ASSERT_EQ(ui.hitTest(pauseAt), &pause.gameObject());

  EXPECT_FALSE(touch->touchDown(1, pauseAt));     // the window layer hands it to the UI pointer
  EXPECT_TRUE(touch->touchDown(2, crosshairAt));  // a picture does not stop the look pad
  EXPECT_TRUE(touch->isHeld("LookPad"));
  touch->touchUp(2);
  // A button that is not interactable no longer claims the press, so the same point now reaches
  // the touch controls.
  pause.interactable = false;
  EXPECT_TRUE(touch->touchDown(1, pauseAt));
  touch->touchUp(1);

  // A canvas drawn above the controls (an ad) covers them whole.
  engine::GameObject& ad = b.canvas({.name = "Ad", .sortOrder = 10000});
  b.panel(ad, {.name = "Backdrop", .background = {0, 0, 0, 0.8f}});
  EXPECT_FALSE(touch->touchDown(3, at("Fire")));
  // The refused finger must leave no trace in the key state, even after a frame.
  world.step();
  EXPECT_FALSE(input().getKey("Mouse0"));
  ad.setActive(false);
  EXPECT_TRUE(touch->touchDown(3, at("Fire")));
}

}  // namespace
