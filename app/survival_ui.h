// The survival controller's panels and pop-ups in the gameplay scene.
#pragma once

namespace engine {
class GameObject;
class UiBuilder;
}  // namespace engine

namespace game {
class SurvivalModeManager;
}  // namespace game

namespace app {

struct SurvivalUi {
  engine::GameObject* controls = nullptr;  // pause, free coins, the shop's: shown with the overlay
  engine::GameObject* overlay = nullptr;   // the crosshair's panel, shown while playing
};

// The panels and texts of the survival controller, in LevelPanels order (with the controls panel as entry 6,
// shown and hidden with the overlay), the revive pop-up and the free-coins popup, bound to `survival`. The
// panels' paths are the mission's (app/ui_paths.h), so the same presses work in both modes.
SurvivalUi buildSurvivalUi(engine::UiBuilder& ui, engine::GameObject& canvas, game::SurvivalModeManager& survival);

}  // namespace app
