// What the pointer sees beyond clicks: presses judged by the picture the player saw, hover and pressed
// looks, and whether a front end should capture the mouse.
#include "ui_fixture.h"

namespace {
using qvtest::UiTest;

const engine::DrawCommand* imageOf(const engine::UiSystem& ui, const engine::GameObject& go) {
  for (const engine::DrawCommand& c : ui.drawList().commands)
    if (c.objectId == go.id() && c.kind == engine::DrawKind::Image) return &c;
  return nullptr;
}

TEST_F(UiTest, AnOverlayThatOpensAfterThePictureThePlayerSawTakesNoneOfThatPress) {
  engine::UiBuilder b(*world.scenes().active());
  // A full-screen ad, drawn over the play button once it is shown.
  engine::GameObject& ad = b.panel(*canvas, {.name = "Ad", .background = {0, 0, 0, 1}, .active = false});
  b.button(ad, {.name = "Close", .layout = engine::UiLayout::fill()}, *menu, "ChangeToSpecific", 9);
  world.step();
  const uint64_t beforeAd = ui.drawSerial();
  ad.setActive(true);
  world.step();  // the ad is in this picture
  const uint64_t withAd = ui.drawSerial();
  ASSERT_GT(withAd, beforeAd);

  // Pressed while the player still looked at the menu: the click is the play button's.
  EXPECT_EQ(ui.hitTest({640, 360}, beforeAd)->name, "PlayBtn");
  ui.pointerDown({640, 360}, beforeAd);
  ui.pointerUp({640, 360}, withAd);  // released after the ad showed: judged by the press
  world.step();
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"PlayFun"}));

  // A press made on a picture with the ad goes to the ad; so does one with no picture to judge by.
  ui.pointerDown({640, 360}, withAd);
  ui.pointerUp({640, 360}, withAd);
  world.step();
  ui.pointerDown({640, 360});
  ui.pointerUp({640, 360});
  world.step();
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"PlayFun", "ChangeToSpecific 9", "ChangeToSpecific 9"}));

  // Shown again after a break, it counts from its new showing.
  ad.setActive(false);
  world.step();
  const uint64_t hidden = ui.drawSerial();
  ad.setActive(true);
  world.step();
  EXPECT_EQ(ui.hitTest({640, 360}, hidden)->name, "PlayBtn");
  EXPECT_EQ(ui.hitTest({640, 360}, ui.drawSerial())->name, "Close");
}

TEST_F(UiTest, AButtonLightsUnderThePointerAndDarkensWhilePressed) {
  engine::GameObject& play = *world.scenes().active()->findPath("Canvas/Panels/Home/PlayBtn");
  const glm::vec4 rest = imageOf(ui, play)->color;
  ui.pointerMove({640, 360});
  world.step();
  EXPECT_EQ(ui.hovered(), &play);
  const glm::vec4 hover = imageOf(ui, play)->color;
  EXPECT_GT(hover.b, rest.b);
  EXPECT_LE(hover.b, 1.0f);
  ui.pointerDown({640, 360});
  world.step();
  EXPECT_EQ(ui.pressed(), &play);
  EXPECT_LT(imageOf(ui, play)->color.b, rest.b);
  ui.pointerUp({640, 360});
  ui.pointerMove({10, 700});  // off every button
  world.step();
  EXPECT_EQ(ui.hovered(), nullptr);
  EXPECT_EQ(ui.pressed(), nullptr);
  EXPECT_EQ(imageOf(ui, play)->color, rest);
  // A locked button shows no hover.
  engine::GameObject& locked = *world.scenes().active()->findPath("Canvas/Panels/Home/Locked");
  const glm::vec4 lockedRest = imageOf(ui, locked)->color;
  ui.pointerMove(ui.rectOf(locked)->center());
  world.step();
  EXPECT_EQ(ui.hovered(), nullptr);
  EXPECT_EQ(imageOf(ui, locked)->color, lockedRest);
}

TEST_F(UiTest, ThePointerIsCapturedDuringPlayAndFreedByAnyPanelThatAsks) {
  using engine::PointerCapture;
  EXPECT_EQ(ui.pointerCapture(), PointerCapture::None);  // a menu asks nothing
  engine::UiBuilder b(*world.scenes().active());
  engine::GameObject& hud = b.canvas({.name = "Hud", .capturesPointer = true});
  engine::GameObject& pause = b.panel(hud, {.name = "Pause", .active = false, .freesPointer = true});
  engine::GameObject& popup = b.panel(*canvas, {.name = "Popup", .active = false, .freesPointer = true});
  EXPECT_EQ(ui.pointerCapture(), PointerCapture::Capture);
  pause.setActive(true);
  EXPECT_EQ(ui.pointerCapture(), PointerCapture::Free);
  pause.setActive(false);
  popup.setActive(true);  // a panel on another canvas frees it too
  EXPECT_EQ(ui.pointerCapture(), PointerCapture::Free);
  popup.setActive(false);
  EXPECT_EQ(ui.pointerCapture(), PointerCapture::Capture);
  hud.getComponent<engine::Canvas>()->freesPointer = true;  // on-screen controls worked with the mouse
  EXPECT_EQ(ui.pointerCapture(), PointerCapture::Free);
  hud.setActive(false);
  EXPECT_EQ(ui.pointerCapture(), PointerCapture::None);
}

}  // namespace
