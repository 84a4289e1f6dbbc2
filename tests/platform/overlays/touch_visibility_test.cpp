// Showing and hiding, drawing through the UI draw list, the mouse as touch 0, bad input, and what
// happens when the controls go away with their scene.
#include <cmath>
#include <limits>

#include "touch_fixture.h"

namespace {
using qvtest::TouchTest;

size_t commandsOf(const engine::DrawList& list, const engine::GameObject& go) {
  size_t n = 0;
  for (const engine::DrawCommand& c : list.commands) n += c.objectId == go.id() ? 1 : 0;
  return n;
}

TEST_F(TouchTest, HiddenControlsDrawNothingAndDoNothing) {
  make(overlays::TouchInputDef{});  // hidden by default, as on the desktop
  EXPECT_FALSE(touch->visible());
  EXPECT_TRUE(ui.drawList().commands.empty());
  const glm::vec2 fire{1120.0f, 540.0f};  // where the fire button would be
  const glm::vec2 stick{200.0f, 520.0f};  // and the stick
  EXPECT_FALSE(touch->touchDown(1, fire));
  EXPECT_FALSE(touch->touchDown(2, stick));
  touch->touchMove(2, stick + glm::vec2(0.0f, -80.0f));
  EXPECT_FALSE(touch->touchDown(3, {800.0f, 300.0f}));
  touch->touchMove(3, {900.0f, 200.0f});
  world.step();
  EXPECT_FALSE(input().getKey("Mouse0"));
  EXPECT_EQ(axis("Vertical"), 0.0f);
  EXPECT_EQ(axis("Mouse X"), 0.0f);
  EXPECT_EQ(touch->touchCount(), 0u);

  touch->showControls();
  world.step();
  EXPECT_GT(commandsOf(ui.drawList(), *touch->control("Fire")), 0u);
  EXPECT_TRUE(touch->touchDown(1, fire));
  world.step();
  EXPECT_TRUE(input().getKey("Mouse0"));
}

TEST_F(TouchTest, HidingWhileHeldLetsGoOfEverything) {
  make();
  const glm::vec2 stick = at("Stick");
  touch->touchDown(1, stick);
  touch->touchMove(1, stick + glm::vec2(0.0f, -70.0f));
  touch->touchDown(2, at("Aim"));
  world.step();
  ASSERT_TRUE(input().getKey("Mouse1"));
  ASSERT_NEAR(axis("Vertical"), 0.7f, 1e-5f);

  ASSERT_TRUE(touch->callMethod("setVisible", false));  // as a settings toggle bound by name would
  world.step();
  EXPECT_FALSE(input().getKey("Mouse1"));
  EXPECT_EQ(axis("Vertical"), 0.0f);
  EXPECT_EQ(touch->touchCount(), 0u);
  touch->touchMove(1, stick + glm::vec2(0.0f, -90.0f));  // the old finger is forgotten
  touch->touchUp(2);
  world.step();
  EXPECT_EQ(axis("Vertical"), 0.0f);
  EXPECT_TRUE(ui.drawList().commands.empty());
}

TEST_F(TouchTest, TheControlsDrawThroughTheUiDrawList) {
  make();
  const engine::DrawList& list = ui.drawList();
  for (const char* name : {"Fire", "Jump", "Camera", "Zoom"})
    EXPECT_GT(commandsOf(list, *touch->control(name)), 0u) << name;
  engine::GameObject* knob =
      touch->transform().find("Stick/Base/Knob") ? &touch->transform().find("Stick/Base/Knob")->gameObject() : nullptr;
  ASSERT_NE(knob, nullptr);
  auto knobRect = [&]() -> engine::Rect {
    for (const engine::DrawCommand& c : ui.drawList().commands)
      if (c.objectId == knob->id()) return c.rect;
    return {};
  };
  const engine::Rect rest = knobRect();
  EXPECT_GT(rest.size.x, 0.0f);
  const glm::vec4 idle = [&] {
    for (const engine::DrawCommand& c : list.commands)
      if (c.objectId == touch->control("Fire")->id()) return c.color;
    return glm::vec4(0.0f);
  }();

  touch->touchDown(1, at("Stick"));
  touch->touchMove(1, at("Stick") + glm::vec2(50.0f, 0.0f));
  touch->touchDown(2, at("Fire"));
  world.step();
  EXPECT_NEAR(knobRect().min.x - rest.min.x, 50.0f, 1e-3f);  // the knob drawn under the thumb
  for (const engine::DrawCommand& c : ui.drawList().commands) {
    if (c.objectId == touch->control("Fire")->id() && c.kind == engine::DrawKind::Image) {
      EXPECT_GT(c.color.w, idle.w);  // a held button lights up
    }
  }
}

TEST_F(TouchTest, TheDesktopMouseIsTouchZero) {
  overlays::TouchInputDef def = qvtest::shownControls();
  def.mouseAsTouch = true;
  make(def);
  // The engine's mouse position counts pixels up from the bottom-left of the window.
  const glm::vec2 jump = at("Jump");
  input().setMousePosition({jump.x, 720.0f - jump.y});
  input().setKey(engine::keys::kPointer, true);
  world.step();  // the layer sees the button go down and takes it as a touch
  EXPECT_TRUE(touch->isHeld("Jump"));
  world.step();
  EXPECT_TRUE(input().getKey("Space"));
  EXPECT_FALSE(input().getKey("Mouse0"));  // a press on a control fires nothing
  input().setKey(engine::keys::kPointer, false);
  world.runFrames(2);
  EXPECT_FALSE(touch->isHeld("Jump"));
  EXPECT_FALSE(input().getKey("Space"));

  // Dragging on the look pad with the button down turns the view.
  input().setMousePosition({800.0f, 420.0f});
  input().setKey(engine::keys::kPointer, true);
  world.step();
  input().setMousePosition({830.0f, 420.0f});
  world.step();
  EXPECT_NEAR(axis("Mouse X"), 3.0f, 1e-5f);
  input().setKey(engine::keys::kPointer, false);
  world.step();
  EXPECT_EQ(touch->touchCount(), 0u);

  // A finger on the fire button holds "Mouse0" too; that is not the mouse going down.
  input().setMousePosition({800.0f, 420.0f});
  touch->touchDown(5, at("Fire"));
  world.runFrames(3);
  EXPECT_EQ(touch->touchCount(), 1u);
  EXPECT_FALSE(touch->isHeld("LookPad"));
}

TEST_F(TouchTest, BadTouchesAreRefusedWithAnErrorAndUnknownIdsIgnored) {
  make();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(touch->touchDown(1, {nan, 100.0f}));
  EXPECT_TRUE(engine::LogSink::contains("TouchInput: touch 1 went down at a position that is not finite; ignored"));
  touch->touchMove(42, {10.0f, 10.0f});  // never went down
  touch->touchUp(42);
  ASSERT_TRUE(touch->touchDown(2, at("Stick")));
  touch->touchMove(2, {nan, nan});
  world.step();
  EXPECT_EQ(axis("Vertical"), 0.0f);
  EXPECT_TRUE(touch->isHeld("Stick"));

  // A second down for a held id: its release was lost, so the old touch ends first.
  ASSERT_TRUE(touch->touchDown(3, at("Crouch")));
  world.step();
  ASSERT_TRUE(touch->touchDown(3, at("Jump")));
  world.step();
  EXPECT_TRUE(input().getKeyUp("LeftControl"));
  EXPECT_TRUE(input().getKey("Space"));
  EXPECT_EQ(touch->touchCount(), 2u);
}

TEST_F(TouchTest, WithoutAUiSystemTouchesAreIgnoredWithOneError) {
  engine::World bare({40});
  bare.scenes().registerScene(2, {"Gameplay", [](engine::Scene&) {}});
  bare.scenes().loadNow(2);
  overlays::TouchInput& t = overlays::createTouchInput(*bare.scenes().active(), qvtest::shownControls());
  bare.step();
  EXPECT_FALSE(t.touchDown(1, {200.0f, 520.0f}));
  EXPECT_FALSE(t.touchDown(2, {1120.0f, 540.0f}));
  EXPECT_EQ(engine::LogSink::count("TouchInput on 'TouchControls': the world has no UiSystem; touches are ignored"), 1);
}

TEST_F(TouchTest, ControlsThatGoAwayWithTheirSceneLetGoOfTheirKeys) {
  make();
  touch->touchDown(1, at("Sprint"));
  touch->touchDown(2, at("Stick"));
  touch->touchMove(2, at("Stick") + glm::vec2(0.0f, -100.0f));
  world.step();
  ASSERT_TRUE(input().getKey("LeftShift"));
  ASSERT_EQ(world.system<overlays::TouchInputSystem>()->size(), 1u);
  world.scenes().loadNow(2);  // a fresh scene without controls
  world.step();
  EXPECT_FALSE(input().getKey("LeftShift"));
  EXPECT_EQ(axis("Vertical"), 0.0f);
  EXPECT_EQ(world.system<overlays::TouchInputSystem>()->size(), 0u);
}

}  // namespace
