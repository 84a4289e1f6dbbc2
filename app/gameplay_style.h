// Looks and small widget helpers shared by the gameplay scene's builders.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/ui/ui_builder.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace app::style {

constexpr glm::vec4 kPanelColor{0.09f, 0.10f, 0.13f, 0.96f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kAccent{0.85f, 0.45f, 0.10f, 1.0f};
constexpr glm::vec4 kDanger{0.75f, 0.15f, 0.12f, 1.0f};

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

}  // namespace app::style
