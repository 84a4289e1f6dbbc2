// Pointer input: the top-most widget takes the press, a click needs the release on the same
// button, sliders follow a held pointer.
#include "ui_fixture.h"

namespace {
using qvtest::UiTest;

glm::vec2 centerOf(engine::UiSystem& ui, engine::World& world, const char* path) {
  const auto r = ui.rectOf(*world.scenes().active()->findPath(path));
  EXPECT_TRUE(r.has_value()) << path;
  return r ? r->center() : glm::vec2(-1.0f);
}

TEST_F(UiTest, ATapOnAButtonClicksItOnTheNextFrame) {
  ui.pointerDown({640, 360});
  ui.pointerUp({640, 360});
  EXPECT_TRUE(menu->calls.empty());  // queued until the frame handles input
  world.step();
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"PlayFun"}));
  EXPECT_EQ(menu->pointerLog, (std::vector<std::string>{"PlayBtn"}));
}

TEST_F(UiTest, PointerHitsTheTopMostWidget) {
  // Two buttons over the play button: the later sibling is drawn last and takes the press.
  engine::UiBuilder b(*world.scenes().active());
  b.button(*home, {.name = "Under", .layout = engine::UiLayout::at(engine::Anchor::Center, {0, 0}, {100, 40})}, *menu,
           "ChangeToSpecific", 1);
  b.button(*home, {.name = "Over", .layout = engine::UiLayout::at(engine::Anchor::Center, {30, 0}, {100, 40})}, *menu,
           "ChangeToSpecific", 2);
  EXPECT_EQ(ui.hitTest({640, 360})->name, "Over");
  EXPECT_EQ(ui.hitTest({595, 360})->name, "Under");  // only Under and PlayBtn reach here
  EXPECT_EQ(ui.hitTest({545, 360})->name, "PlayBtn");
  EXPECT_EQ(ui.hitTest({640, 360 + 35})->name, "Home");  // the panel's backdrop below the buttons
  tap({640, 360});
  tap({595, 360});
  tap({545, 360});
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"ChangeToSpecific 2", "ChangeToSpecific 1", "PlayFun"}));
}

TEST_F(UiTest, APopupBackdropShieldsTheButtonsUnderIt) {
  engine::UiBuilder b(*world.scenes().active());
  engine::GameObject& popup = b.panel(*canvas, {.name = "Popup", .background = {0, 0, 0, 0.6f}});
  b.button(popup, {.name = "Close", .layout = engine::UiLayout::at(engine::Anchor::TopLeft, {0, 0}, {50, 50})}, *menu,
           "ChangeToSpecific", 9);
  tap({640, 360});
  tap({25, 25});
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"ChangeToSpecific 9"}));
  popup.setActive(false);
  tap({640, 360});
  EXPECT_EQ(menu->calls.back(), "PlayFun");
}

TEST_F(UiTest, ALabelPassesThePressToItsButtonAndALockedButtonSwallowsIt) {
  auto* label = world.scenes().active()->findPath("Canvas/Panels/Home/PlayBtn/Label")->getComponent<engine::Text>();
  label->raycastTarget = true;  // even a label that stops pointers belongs to its button
  EXPECT_EQ(ui.hitTest({640, 360})->name, "Label");
  tap({640, 360});
  tap(centerOf(ui, world, "Canvas/Panels/Home/Locked"));
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"PlayFun"}));
  EXPECT_EQ(menu->pointerLog, (std::vector<std::string>{"PlayBtn", "<none>"}));
}

TEST_F(UiTest, AReleaseAwayFromTheButtonDoesNotClick) {
  ui.pointerDown({640, 360});
  ui.pointerMove({640, 600});
  ui.pointerUp({640, 600});
  world.step();
  ui.pointerDown({640, 600});  // down on the backdrop, up on the button: no click either
  ui.pointerUp({640, 360});
  world.step();
  EXPECT_TRUE(menu->calls.empty());
}

TEST_F(UiTest, ASliderFollowsTheHeldPointer) {
  home->setActive(false);
  settings->setActive(true);
  // The slider spans x 440..840 at the centre of the canvas.
  ui.pointerDown({540, 360});
  ui.pointerMove({740, 370});
  ui.pointerMove({2000, 370});  // beyond the end: clamps
  ui.pointerUp({2000, 370});
  ui.pointerMove({440, 360});  // released: no longer follows
  world.step();
  EXPECT_EQ(volume->value(), 100.0f);
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"Volume 25", "Volume 75", "Volume 100"}));
}

TEST_F(UiTest, PointerPositionsAreCanvasUnitsAtAnyWindowSize) {
  ui.setWindowSize({2560, 1440});
  EXPECT_FLOAT_EQ(ui.scale(), 2.0f);
  EXPECT_EQ(ui.windowToCanvas({1280, 720}), glm::vec2(640, 360));
  tap(ui.windowToCanvas({1280, 720}));
  EXPECT_EQ(menu->calls, (std::vector<std::string>{"PlayFun"}));
}

}  // namespace
