// The mission controller's panels and pop-ups in the gameplay scene, and the video result popup.
#pragma once

namespace engine {
class GameObject;
class Scene;
class UiBuilder;
}  // namespace engine

namespace game {
class LevelManager;
class ReviveAdController;
}  // namespace game

namespace app {

struct MissionUi {
  engine::GameObject* controls = nullptr;  // the always-on controls panel (pause, free coins, the shop's)
  engine::GameObject* overlay = nullptr;   // the crosshair's panel, shown while playing
};

// The panels and texts of the mission controller, in LevelPanels order, plus the rate-us and revive pop-ups,
// bound to `mission` and `revive`. Paths are those of app/ui_paths.h.
MissionUi buildMissionUi(engine::UiBuilder& ui, engine::GameObject& canvas, game::LevelManager& mission,
                         game::ReviveAdController& revive);

// The video result popup is the free-coins offer: switching it on asks for a "freeCoin" video and the ad
// manager writes the outcome into it. It survives scene loads once it has first been shown, so a later
// gameplay scene reuses it; until then each scene builds it (switched off) on its own canvas.
engine::GameObject& videoResultPopup(engine::Scene& scene);

}  // namespace app
