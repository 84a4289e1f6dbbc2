// Switching the entries of a mode controller's LevelPanels list (the mission's and the survival's alike): a bad
// index or an entry that is not set gives one error line and is skipped.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

using PanelList = std::vector<engine::Ref<engine::GameObject>>;

// Switches entry `n` on or off. `who` names the controller in the log line.
void setListedPanel(const engine::Component& owner, const char* who, const PanelList& panels, int n, bool active);

// Shows entry `n` alone: every other entry goes off (all of them when `n` is outside the list, which is logged).
void showOnlyListedPanel(const engine::Component& owner, const char* who, const PanelList& panels, int n);

}  // namespace game
