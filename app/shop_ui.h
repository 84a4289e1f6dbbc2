// The ammunition shop's controls in the gameplay scene: cash, the reload button, the grenade count and the
// video offer for when the cash does not reach.
#pragma once

namespace engine {
class GameObject;
class Scene;
class UiBuilder;
}  // namespace engine

namespace game {
class BulletShop;
}  // namespace game

namespace app {

// The shop survives scene loads: the first gameplay scene creates it, later ones point it at their own widgets.
game::BulletShop& ammunitionShop(engine::Scene& scene);

// The cash texts, the reload button and the grenade count on the controls panel.
void buildShopControls(engine::UiBuilder& ui, engine::GameObject& controls, game::BulletShop& shop);

// The "not enough cash" pop-up with its video offer, on the canvas above the panels.
void buildShopOffer(engine::UiBuilder& ui, engine::GameObject& canvas, game::BulletShop& shop);

}  // namespace app
