// The ammunition shop's controls and its video offer.
#include "app/shop_ui.h"

#include "app/gameplay_style.h"
#include "app/ui_paths.h"
#include "game/monetisation/bullet_shop.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

namespace app {

using engine::Anchor;
using engine::UiLayout;
using namespace style;

game::BulletShop& ammunitionShop(engine::Scene& scene) {
  if (auto* existing = scene.world().findObjectOfType<game::BulletShop>(true)) return *existing;
  return scene.createObject("BulletShop").addComponent<game::BulletShop>();
}

void buildShopControls(engine::UiBuilder& ui, engine::GameObject& controls, game::BulletShop& shop) {
  shop.totalCashText = ui.text(controls, {.name = "Cash",
                                          .layout = UiLayout::at(Anchor::TopRight, {-340, 20}, {160, 60}),
                                          .text = "0",
                                          .color = kAccent,
                                          .hAlign = engine::HAlign::Right});
  engine::Text& spent = ui.text(controls, {.name = "CashSpent",
                                           .layout = UiLayout::at(Anchor::TopRight, {-340, 80}, {160, 40}),
                                           .text = "-100",
                                           .color = kDanger,
                                           .hAlign = engine::HAlign::Right});
  spent.gameObject().setActive(false);
  shop.totalCashTextAni = spent;
  engine::Button& reload = ui.button(controls,
                                     {.name = ui_path::leafName(ui_path::kShopReloadBtn),
                                      .layout = UiLayout::at(Anchor::BottomRight, {-20, -80}, {220, 60}),
                                      .label = "RELOAD 100"},
                                     shop, "reloadThroughCashFun");
  reload.gameObject().setActive(false);
  shop.reloadButton = reload.gameObject();
  shop.gernadeText = ui.text(controls, {.name = "Grenades",
                                        .layout = UiLayout::at(Anchor::BottomLeft, {20, -20}, {160, 50}),
                                        .text = "3",
                                        .fontSize = 30,
                                        .hAlign = engine::HAlign::Left});
  engine::Image& grenadeAnim = ui.image(
      controls,
      {.name = "GrenadeAnim", .layout = UiLayout::at(Anchor::BottomLeft, {20, -74}, {160, 8}), .color = kAccent});
  grenadeAnim.gameObject().setActive(false);
  shop.gernadeAnim = grenadeAnim.gameObject();
}

void buildShopOffer(engine::UiBuilder& ui, engine::GameObject& canvas, game::BulletShop& shop) {
  const Popup ammo =
      popup(ui, canvas, ui_path::kShopOffer, "NOT ENOUGH CASH", "Watch a video for 60 rounds and 100 coins.");
  ui.button(ammo.box,
            {.name = ui_path::leafName(ui_path::kShopVideoBtn),
             .layout = centred({-150, 100}, {260, 64}),
             .label = "WATCH VIDEO",
             .color = kAccent},
            shop, "Adbutton");
  ui.button(
      ammo.box,
      {.name = ui_path::leafName(ui_path::kShopBackBtn), .layout = centred({150, 100}, {260, 64}), .label = "BACK"},
      shop, "backBtn");
  shop.reloadTheGun = ammo.shade;
}

}  // namespace app
