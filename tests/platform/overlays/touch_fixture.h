// A 40 fps world with the UI system, a gameplay scene and helpers to build touch controls and
// feed fingers by id at the controls' own rectangles.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/overlays/touch_input.h"
#include "platform/overlays/touch_input_system.h"

namespace qvtest {

inline overlays::TouchInputDef shownControls() {
  overlays::TouchInputDef def;
  def.visible = true;
  return def;
}

class TouchTest : public ::testing::Test {
 protected:
  TouchTest() : world({40}), ui(world.addSystem<engine::UiSystem>(world)) {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    world.scenes().registerScene(2, {"Gameplay", [](engine::Scene&) {}});
    world.scenes().loadNow(2);
  }

  overlays::TouchInput& make(const overlays::TouchInputDef& def = shownControls()) {
    touch = &overlays::createTouchInput(*world.scenes().active(), def);
    world.step();
    return *touch;
  }

  // The centre of a control (or of an object by its path under the controls' canvas), in canvas units.
  glm::vec2 at(std::string_view control) const {
    engine::GameObject* go = touch->control(control);
    if (go == nullptr)
      if (engine::Transform* t = touch->transform().find(control)) go = &t->gameObject();
    EXPECT_NE(go, nullptr) << control;
    if (go == nullptr) return glm::vec2(-1000.0f);
    const auto r = ui.rectOf(*go);
    EXPECT_TRUE(r.has_value()) << control;
    return r ? r->center() : glm::vec2(-1000.0f);
  }

  engine::Input& input() { return world.input(); }
  float axis(std::string_view name) { return world.input().getAxis(name); }

  engine::World world;
  engine::UiSystem& ui;
  overlays::TouchInput* touch = nullptr;
};

}  // namespace qvtest
