/*
 * Switches panels for a mode controller, either one entry by itself or one entry on with all
 * others off. The caller passes itself as the owner, so a report on an unset entry can be tied to
 * it.
 */
#include "game/flow/panel_list.h"

#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace game {

void setListedPanel(const engine::Component& owner, const char* who, const PanelList& panels, int n, bool active) {
  if (n < 0 || n >= static_cast<int>(panels.size())) {
    engine::logError(std::string(who) + ": no panel " + std::to_string(n) + " in LevelPanels");
    return;
  }
  if (engine::GameObject* panel = panels[static_cast<size_t>(n)].get()) {
    panel->setActive(active);
  } else {
    engine::reportCallbackError(owner, "setPanel", "LevelPanels entry " + std::to_string(n) + " is not set; skipped");
  }
}

void showOnlyListedPanel(const engine::Component& owner, const char* who, const PanelList& panels, int n) {
  // There is no return here: with five panels and n = 7 the error is logged, then no i equals n
  // and all five go off.
  if (n < 0 || n >= static_cast<int>(panels.size()))
    engine::logError(std::string(who) + ": no panel " + std::to_string(n) + " in LevelPanels");
  for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
    if (engine::GameObject* panel = panels[static_cast<size_t>(i)].get()) {
      panel->setActive(i == n);
    } else {
      engine::reportCallbackError(owner, "ChangeToSpecificPanel",
                                  "LevelPanels entry " + std::to_string(i) + " is not set; skipped");
    }
  }
}

}  // namespace game
