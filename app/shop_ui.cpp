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

// Finds or creates the one ammunition shop and connects it to the widgets of the current gameplay
// scene. The shop has to be obtained first, since both builders take it: they create widgets under
// the given parent, store some of them in the shop's fields and bind the buttons to its handlers.
// As the shop can outlive a scene, both builders must run again for each new one, or the fields
// would still refer to the previous scene's widgets.
game::BulletShop& ammunitionShop(engine::Scene& scene) {
  if (auto* existing = scene.world().findObjectOfType<game::BulletShop>(true)) return *existing;
  return scene.createObject("BulletShop").addComponent<game::BulletShop>();
}

// The widgets are siblings on one panel and are drawn in the order they are created, so the plate
// has to come before the cash texts that lie on it.
void buildShopControls(engine::UiBuilder& ui, engine::GameObject& controls, game::BulletShop& shop) {
  using engine::HAlign;
  constexpr glm::vec4 kLabel{0.72f, 0.76f, 0.84f, 1.0f};
  // The cash under the pause and free-coins buttons in the top-right corner, clear of the banner.
  ui.image(controls, {.name = "CashPlate",
                      .layout = UiLayout::at(Anchor::TopRight, {-8, 72}, {236, 40}),
                      .color = {0.0f, 0.0f, 0.0f, 0.4f},
                      .raycastTarget = false});
  ui.text(controls, {.name = "CashLabel",
                     .layout = UiLayout::at(Anchor::TopRight, {-140, 76}, {80, 32}),
                     .text = "CASH",
                     .fontSize = 18,
                     .color = kLabel,
                     .hAlign = HAlign::Right});
  // Measured from the right edge, the amount covers 16 to 136 and its label 140 to 220, so both
  // stay inside the plate, which covers 8 to 244.
  shop.totalCashText = ui.text(controls, {.name = "Cash",
                                          .layout = UiLayout::at(Anchor::TopRight, {-16, 74}, {120, 34}),
                                          .text = "0",
                                          .fontSize = 28,
                                          .color = kAccent,
                                          .hAlign = HAlign::Right});
  // Keeps the amount's right edge and starts at 110, just below its end at 74 + 34 = 108. Hidden
  // until it is switched on.
  engine::Text& spent = ui.text(controls, {.name = "CashSpent",
                                           .layout = UiLayout::at(Anchor::TopRight, {-16, 110}, {120, 28}),
                                           .text = "-100",
                                           .color = kDanger,
                                           .hAlign = HAlign::Right});
  spent.gameObject().setActive(false);
  shop.totalCashTextAni = spent;
  // The grenades beside the ammunition at the bottom in the middle (the corners are the touch controls'), and
  // the paid reload above the ammunition when the gun runs dry.
  engine::Button& reload = ui.button(controls,
                                     {.name = ui_path::leafName(ui_path::kShopReloadBtn),
                                      .layout = UiLayout::at(Anchor::Bottom, {40, -96}, {180, 48}),
                                      .label = "RELOAD 100",
                                      .fontSize = 20},
                                     shop, "reloadThroughCashFun");
  // Starts hidden. The 100 in the label is fixed text, so a changed price in the shop has to be
  // changed here as well.
  reload.gameObject().setActive(false);
  shop.reloadButton = reload.gameObject();
  ui.text(controls, {.name = "GrenadesLabel",
                     .layout = UiLayout::at(Anchor::Bottom, {-110, -62}, {140, 24}),
                     .text = "GRENADES",
                     .fontSize = 18,
                     .color = kLabel,
                     .hAlign = HAlign::Left});
  shop.gernadeText = ui.text(controls, {.name = "Grenades",
                                        .layout = UiLayout::at(Anchor::Bottom, {-110, -20}, {140, 40}),
                                        .text = "3",
                                        .fontSize = 32,
                                        .hAlign = HAlign::Left});
  // A thin bar under the count: it covers 10 to 16 above the bottom edge, the count 20 to 60 and
  // the label 62 to 86, so the three never overlap.
  engine::Image& grenadeAnim = ui.image(
      controls,
      {.name = "GrenadeAnim", .layout = UiLayout::at(Anchor::Bottom, {-110, -10}, {140, 6}), .color = kAccent});
  grenadeAnim.gameObject().setActive(false);
  shop.gernadeAnim = grenadeAnim.gameObject();
}

// The rounds and coins in the message are literal text and have to match what the shop really
// grants. The two buttons, 260 wide and centred at -150 and 150, leave a gap of 40 between them.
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
  // The buttons sit in the box, but the shop is given the shade, as the revive offer does with its
  // panel.
  shop.reloadTheGun = ammo.shade;
}

}  // namespace app
