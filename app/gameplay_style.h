// Looks and small widget helpers shared by the gameplay scene's builders.
#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/ui/ui_builder.h"

namespace engine {
class AudioSource;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace app::style {

constexpr glm::vec4 kPanelColor{0.09f, 0.10f, 0.13f, 0.96f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kAccent{0.85f, 0.45f, 0.10f, 1.0f};
constexpr glm::vec4 kDanger{0.75f, 0.15f, 0.12f, 1.0f};
constexpr glm::vec4 kLabel{0.72f, 0.76f, 0.84f, 1.0f};  // HUD captions
constexpr glm::vec4 kPlate{0.0f, 0.0f, 0.0f, 0.4f};     // dark plates under HUD readouts

inline engine::UiLayout centred(glm::vec2 position, glm::vec2 size) {
  return engine::UiLayout::at(engine::Anchor::Center, position, size);
}

// A switched-off pop-up: a shade over the screen (it stops presses to what lies under it) and a box in the middle.
struct Popup {
  engine::GameObject& shade;
  engine::GameObject& box;
};
// `path` is the pop-up's object path under the canvas (app/ui_paths.h); its box is "<path>/Box".
Popup popup(engine::UiBuilder& ui, engine::GameObject& parent, const char* path, const std::string& heading,
            const std::string& body);

// A sound of content/sounds.json on `panel` that the controller plays itself when the panel's moment comes.
engine::AudioSource& panelSound(engine::GameObject& panel, const char* name);

// A small caption beside a value ("HP", "KILLS", "AMMO").
engine::Text& caption(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                      engine::UiLayout layout, const std::string& text, engine::HAlign align = engine::HAlign::Left);

// The controllers keep the match time as whole seconds in a text; players read minutes and seconds. The
// controller's text (`gameText`) stays, switched off, under the display, which shows `seconds()` as m:ss.
engine::Text& clockOver(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                        engine::UiLayout layout, float fontSize, std::function<int()> seconds,
                        engine::Ref<engine::Text>& gameText);

// The match time of a controller with a `Timer` in whole seconds (0 once it is gone), for clockOver.
template <class Controller>
std::function<int()> timerOf(Controller& controller) {
  const engine::Ref<Controller> owner(controller);
  return [owner] {
    const Controller* c = owner.get();
    return c != nullptr ? c->Timer : 0;
  };
}

// The play panel's dark plates: under the stats in the top-left corner and the ammunition at the bottom. Drawn
// first, they cover nothing.
void hudPlates(engine::UiBuilder& ui, engine::GameObject& playPanel);

// "HP", the health number and the bar in the top-left corner; the bar is the controller's Health.
engine::Slider& healthReadout(engine::UiBuilder& ui, engine::GameObject& playPanel);

}  // namespace app::style
