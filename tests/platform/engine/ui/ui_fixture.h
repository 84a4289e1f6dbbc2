// A world with the UI system and a small menu controller whose methods buttons and sliders bind.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/pointer_event.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"

namespace qvtest {

// Supplies the world that the UI tests share: a controller that records what reaches it, and a
// fixture that builds a menu scene around it. Buttons and sliders find the controller's methods by
// name through its method table, and each bound call adds a line to a list that tests compare for
// order and arguments. The fixture registers its scene, loads it, which runs the build and fills
// the widget pointers, and then steps one frame. Taps are queued and take effect in the next step.
class Menu : public engine::Component, public engine::PointerDownHandler {
  QV_COMPONENT(Menu)
 public:
  std::vector<std::string> calls;
  std::vector<std::string> pointerLog;
  void PlayFun() { calls.push_back("PlayFun"); }
  void ChangeToSpecific(int n) { calls.push_back("ChangeToSpecific " + std::to_string(n)); }
  // The cast drops any fraction, so 25.9 would be logged as "Volume 25"; the fixture's slider uses
  // whole numbers and loses nothing.
  void Volume(float v) { calls.push_back("Volume " + std::to_string(static_cast<int>(v))); }
  void Rename(const std::string& s) { calls.push_back("Rename " + s); }
  void onPointerDown(const engine::PointerEvent& e) override {
    pointerLog.push_back(e.selectedObject() != nullptr ? e.selectedObject()->name : "<none>");
  }
};

// A method missing from this table cannot be bound, even if the class has it. The table starts
// from Component's own, is built once on first use, and is inline because several test files
// include this header.
inline const engine::MethodTable& Menu::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("PlayFun", &Menu::PlayFun)
                                           .method("ChangeToSpecific", &Menu::ChangeToSpecific)
                                           .method("Volume", &Menu::Volume)
                                           .method("Rename", &Menu::Rename);
  return t;
}

// Canvas (with the Menu controller on it)
//   Panels
//     Home   (panel)  PlayBtn, Mission3Btn, Locked (not interactable), Title (text)
//     Settings (panel, switched off)  VolumeSlider, BackBtn
class UiTest : public ::testing::Test {
 protected:
  UiTest() : world({40}), ui(world.addSystem<engine::UiSystem>(world)) {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    world.scenes().registerScene(1, {"MainMenu", [this](engine::Scene& s) { build(s); }});
    world.scenes().loadNow(1);
    // The first frame produces a draw list, which some tests read before they step the world
    // themselves.
    world.step();
  }

  void build(engine::Scene& scene) {
    engine::UiBuilder b(scene);
    canvas = &b.canvas();
    menu = &canvas->addComponent<Menu>();
    engine::GameObject& panels = b.panel(*canvas, {.name = "Panels"});
    home = &b.panel(panels, {.name = "Home", .background = {0.1f, 0.1f, 0.1f, 1.0f}});
    // Centred on the 1280x720 canvas, it covers x 540 to 740 and y 330 to 390, so a tap at (640,
    // 360) hits its middle.
    b.button(
        *home,
        {.name = "PlayBtn", .layout = engine::UiLayout::at(engine::Anchor::Center, {0, 0}, {200, 60}), .label = "Play"},
        *menu, "PlayFun");
    b.button(*home,
             {.name = "Mission3Btn", .layout = engine::UiLayout::at(engine::Anchor::TopLeft, {10, 10}, {100, 50})},
             *menu, "ChangeToSpecific", 3);
    // Bound to a real method on purpose: if a locked button did fire, "PlayFun" would show up in
    // the calls.
    b.button(*home,
             {.name = "Locked",
              .layout = engine::UiLayout::at(engine::Anchor::TopRight, {-10, 10}, {100, 50}),
              .interactable = false},
             *menu, "PlayFun");
    b.text(
        *home,
        {.name = "Title", .layout = engine::UiLayout::at(engine::Anchor::Top, {0, 80}, {400, 50}), .text = "Quorvane"});
    settings = &b.panel(panels, {.name = "Settings", .active = false});
    // Spans x 440 to 840, so 4 units of travel are one step of 100: a pointer at 540 gives (540 -
    // 440) / 4 = 25.
    volume = &b.slider(*settings,
                       {.name = "VolumeSlider",
                        .layout = engine::UiLayout::at(engine::Anchor::Center, {0, 0}, {400, 30}),
                        .maxValue = 100,
                        .wholeNumbers = true},
                       *menu, "Volume");
    b.button(*settings,
             {.name = "BackBtn", .layout = engine::UiLayout::at(engine::Anchor::BottomLeft, {10, -10}, {100, 50})},
             *menu, "ChangeToSpecific", 0);
    buildStatus = b.status();
  }

  // Press and release at one point, then let a frame handle it.
  void tap(glm::vec2 p) {
    // Both events wait in the queue until the step, which handles them in one frame.
    ui.pointerDown(p);
    ui.pointerUp(p);
    world.step();
  }

  // Must stay declared before ui, since members are initialised in this order and ui refers to a
  // system added to this world.
  engine::World world;
  engine::UiSystem& ui;
  // These defaults are applied before the constructor body, so the values that build() stores
  // there are kept.
  engine::GameObject* canvas = nullptr;
  engine::GameObject* home = nullptr;
  engine::GameObject* settings = nullptr;
  engine::Slider* volume = nullptr;
  Menu* menu = nullptr;
  engine::Status buildStatus;
};

}  // namespace qvtest
