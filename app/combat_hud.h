// The combat markers on the match's crosshair panel: the hit marker, the damage-direction bar and the
// scope picture, handed to the player's KitCombatEffects.
#pragma once

namespace engine {
class GameObject;
class UiBuilder;
}  // namespace engine

namespace kit {
class KitCombatEffects;
}

namespace app {

void buildCombatHud(engine::UiBuilder& ui, engine::GameObject& overlay, kit::KitCombatEffects& effects);

}  // namespace app
