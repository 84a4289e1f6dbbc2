// The combat markers, built under the crosshair's panel so they hide with it.
#include "app/combat_hud.h"

#include "platform/art/textures.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/kit/kit_combat_effects.h"

namespace app {

using engine::Anchor;
using engine::UiLayout;

// Builds the scope picture, the hit marker and the damage bar as children of the overlay, and
// leaves each one's game object in `effects`. The scope is a panel of its own, holding a square
// lens and four black bands around it, so one object stands for the whole picture. Positions and
// sizes are offsets from the centre, which keeps the pieces together whatever the window's shape.
// A second call with the same `effects` overwrites the three objects it holds.
void buildCombatHud(engine::UiBuilder& ui, engine::GameObject& overlay, kit::KitCombatEffects& effects) {
  // None of these takes a press: a shot fired through the scope must reach the gun.
  engine::GameObject& scope = ui.panel(overlay, {.name = "Scope"});
  engine::Image& glass = ui.image(scope, {.name = "Lens",
                                          .layout = UiLayout::at(Anchor::Center, {0, 0}, {1080, 1080}),
                                          .color = {1, 1, 1, 1},
                                          .raycastTarget = false});
  // Painted when the scope is first drawn; headless runs never paint it.
  (void)glass.setPixelsWhenDrawn(art::kScopeTextureSize, art::kScopeTextureSize, [] {
    // The static keeps one painted lens for the whole process: the first call copies the texture
    // into image pixels, and later calls hand out the same shared pixels.
    static const std::shared_ptr<const engine::ImagePixels> lens = [] {
      const art::TexturePixels& t = art::scopeTexture();
      return engine::Image::makePixels(t.width, t.height, t.rgba);
    }();
    return lens;
  });
  // Black beyond the lens on wide and tall windows alike.
  const glm::vec4 black{0, 0, 0, 1};
  // The bands must meet the lens edge exactly: the lens reaches 1080 / 2 = 540 from the centre,
  // and this band's inner edge lies at 1540 - 2000 / 2 = 540. A change of the lens size has to
  // move all four.
  ui.image(scope, {.name = "Left",
                   .layout = UiLayout::at(Anchor::Center, {-1540, 0}, {2000, 4000}),
                   .color = black,
                   .raycastTarget = false});
  ui.image(scope, {.name = "Right",
                   .layout = UiLayout::at(Anchor::Center, {1540, 0}, {2000, 4000}),
                   .color = black,
                   .raycastTarget = false});
  // Only as wide as the lens, because the side bands are 4000 tall and already cover the corners.
  ui.image(scope, {.name = "Top",
                   .layout = UiLayout::at(Anchor::Center, {0, -1540}, {1080, 2000}),
                   .color = black,
                   .raycastTarget = false});
  ui.image(scope, {.name = "Bottom",
                   .layout = UiLayout::at(Anchor::Center, {0, 1540}, {1080, 2000}),
                   .color = black,
                   .raycastTarget = false});
  effects.scopeOverlay = scope;

  effects.hitMarker = ui.text(overlay, {.name = "HitMarker",
                                        .layout = UiLayout::at(Anchor::Center, {0, 0}, {60, 60}),
                                        .text = "X",
                                        .fontSize = 34,
                                        .color = {1.0f, 0.35f, 0.3f, 1.0f}})
                          .gameObject();
  effects.damageIndicator = ui.image(overlay, {.name = "DamageIndicator",
                                               .layout = UiLayout::at(Anchor::Center, {0, -150}, {90, 14}),
                                               .color = {0.9f, 0.12f, 0.08f, 0.85f},
                                               .raycastTarget = false})
                                .gameObject();
}

}  // namespace app
