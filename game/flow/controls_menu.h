// The settings panel's own controls beside the menu's two sliders: inverted looking, the graphics quality and
// the key of each action, all kept in the saved progress for the next match.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace kit {
struct KeyBindings;
}

namespace game {

// One action the player can move to another key.
struct BindableAction {
  const char* name;                      // "Fire": the stored key is keys::bindingKey(name)
  const char* label;                     // what the settings panel shows: "FIRE"
  std::string kit::KeyBindings::*field;  // which of the kit's bindings it sets
};
// Fire, aim, reload, grenade, melee, use, jump, crouch, sprint and the camera. Walking stays on W, A, S, D and
// the arrows, which also drive the move axes.
const std::vector<BindableAction>& bindableActions();

// The key bound to `action`: the stored one, else the kit's default.
std::string boundKey(const BindableAction& action);
// `bindings` with every stored key applied (the gameplay scene's player reads them so).
void applyStoredBindings(kit::KeyBindings& bindings);

// The quality levels the settings offer, in order, and the stored choice ("" when none was made).
inline constexpr const char* kQualityLevels[] = {"low", "medium", "high"};
std::string storedQuality();

// On the settings panel. Binding a key: RebindKey(i) waits for the next key; Backspace cancels (Escape is the
// back key, and leaving the panel cancels too); a key another action holds is swapped with it. The mouse
// buttons cannot be picked this way (a click belongs to the UI); ResetKeys brings every default back.
class ControlsMenu : public engine::Component {
  QV_COMPONENT(ControlsMenu)
 public:
  // --- Scene-set ---
  std::vector<engine::Ref<engine::Text>> keyTexts;          // one per bindableActions() entry
  engine::Ref<engine::Text> invertYText;                    // "ON" or "OFF"
  std::vector<engine::Ref<engine::Button>> qualityButtons;  // one per kQualityLevels entry
  glm::vec4 chosenColor{0.85f, 0.45f, 0.10f, 1.0f};         // the chosen quality's button
  glm::vec4 otherColor{0.2f, 0.4f, 0.8f, 1.0f};             // the others
  engine::Ref<engine::Text> hintText;                       // says what to press while a key is awaited

  // --- State ---
  int waiting = -1;  // the action whose key is awaited; -1 none

  // --- Bound to the panel's buttons by name ---
  void RebindKey(int action);
  void ToggleInvertY();
  void SetQuality(int level);
  void ResetKeys();
  // Shows the stored state on the panel.
  void refresh();

 protected:
  void start() override { refresh(); }
  void update() override;
  void onDisable() override;
};

}  // namespace game
