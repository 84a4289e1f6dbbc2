// The survival controller's panels: play, pause, the failed panel with the payout, and the revive offer. They sit
// where the mission's do (app/mission_ui.cpp), so the HUD reads the same in both modes.
#include "app/survival_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/gameplay_style.h"
#include "app/mission_ui.h"
#include "app/ui_paths.h"
#include "game/flow/survival_mode_manager.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/cash.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/text_binding.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/kit/kit_weapon.h"

namespace app {

using engine::Anchor;
using engine::HAlign;
using engine::UiLayout;
using namespace style;

SurvivalUi buildSurvivalUi(engine::UiBuilder& ui, engine::GameObject& canvas, game::SurvivalModeManager& survival) {
  using ui_path::leafName;
  const UiLayout kEndBox = centred({0, 40}, {720, 380});
  engine::GameObject& panels = ui.panel(canvas, {.name = leafName(ui_path::kPanels)});
  // The hierarchy order is the drawing order: the end backdrop lies under the end panels.
  engine::GameObject& backdrop = ui.panel(
      panels, {.name = leafName(ui_path::kEndBackdrop), .background = kShade, .active = false, .freesPointer = true});
  engine::GameObject& playPanel = ui.panel(panels, {.name = leafName(ui_path::kPlayPanel)});
  engine::GameObject& overlay = ui.panel(panels, {.name = leafName(ui_path::kOverlayPanel)});
  engine::GameObject& controls = ui.panel(panels, {.name = leafName(ui_path::kControlsPanel)});
  const auto endPanel = [&](const char* path) -> engine::GameObject& {
    return ui.panel(
        panels,
        {.name = leafName(path), .layout = kEndBox, .background = kPanelColor, .active = false, .freesPointer = true});
  };
  engine::GameObject& pause = endPanel(ui_path::kPausePanel);
  engine::GameObject& failed = endPanel(ui_path::kFailedPanel);
  engine::GameObject& completed = endPanel(ui_path::kCompletedPanel);
  for (engine::GameObject* p : {&pause, &failed, &completed, &playPanel, &backdrop, &overlay, &controls})
    survival.LevelPanels.emplace_back(*p);

  // 4: under the end panels, in a row just above their box: the match time and the kills.
  caption(ui, backdrop, "TimeLabel", centred({-170, -185}, {90, 44}), "TIME", HAlign::Right);
  clockOver(ui, backdrop, "Time", centred({-70, -185}, {100, 44}), 32, timerOf(survival), survival.TotalTime);
  caption(ui, backdrop, "KillsLabel", centred({70, -185}, {90, 44}), "KILLS", HAlign::Right);
  survival.Killed2 = ui.text(
      backdrop,
      {.name = "Kills", .layout = centred({160, -185}, {80, 44}), .text = "0", .fontSize = 32, .hAlign = HAlign::Left});

  // 3: health, kills and the clock in the top-left corner, the wave below the banner (no health warnings and no
  // ammunition text in this mode). A dark plate keeps them legible over a bright sky.
  hudPlates(ui, playPanel);
  // The controller writes no ammunition text in this mode; the player still needs one, read from the gun in
  // hand as the mission's is, on the plate the grenades share (the shop adds those).
  caption(ui, playPanel, "AmmoLabel", UiLayout::at(Anchor::Bottom, {60, -62}, {140, 24}), "AMMO", HAlign::Right);
  ui.text(playPanel, {.name = leafName(ui_path::kSurvivalBullets),
                      .layout = UiLayout::at(Anchor::Bottom, {60, -20}, {140, 40}),
                      .text = "",
                      .fontSize = 32,
                      .hAlign = HAlign::Right})
      .gameObject()
      .addComponent<engine::TextBinding>()
      .source = [] {
    const kit::KitWeapon* w = game::WeaponSystemControll::weaponInHand();
    return w != nullptr ? std::to_string(w->bulletsLeft) + "/" + std::to_string(w->ammo) : std::string("--");
  };
  survival.Health = healthReadout(ui, playPanel);
  caption(ui, playPanel, "KillsLabel", UiLayout::at(Anchor::TopLeft, {20, 76}, {70, 32}), "KILLS");
  survival.Killed = ui.text(playPanel, {.name = "Kills",
                                        .layout = UiLayout::at(Anchor::TopLeft, {90, 74}, {80, 34}),
                                        .text = "0",
                                        .fontSize = 28,
                                        .hAlign = HAlign::Left});
  caption(ui, playPanel, "TimeLabel", UiLayout::at(Anchor::TopLeft, {20, 110}, {70, 32}), "TIME");
  clockOver(ui, playPanel, "Timer", UiLayout::at(Anchor::TopLeft, {90, 108}, {110, 34}), 28, timerOf(survival),
            survival.TimerText);
  survival.WaveText = ui.text(playPanel, {.name = leafName(ui_path::kWaveText),
                                          .layout = UiLayout::at(Anchor::Top, {0, 112}, {300, 40}),
                                          .text = "",
                                          .fontSize = 30,
                                          .color = kAccent});

  // 5: the crosshair.
  ui.text(overlay, {.name = "Crosshair", .layout = centred({0, 0}, {40, 40}), .text = "+", .fontSize = 32});

  // 6: pause and free coins in the top-right corner, under which the shop adds its cash.
  ui.button(controls,
            {.name = leafName(ui_path::kPauseBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-16, 14}, {64, 56}),
             .label = "II"},
            survival, "PausedBtnFun");
  ui.button(controls,
            {.name = leafName(ui_path::kFreeCoinsBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-90, 14}, {190, 56}),
             .label = "FREE COINS",
             .color = kAccent,
             .fontSize = 20},
            survival, "FreeCoinsAdBtnFun");

  // 0: pause.
  ui.text(pause, {.name = "Title", .layout = centred({0, -140}, {600, 60}), .text = "PAUSED", .fontSize = 44});
  ui.button(pause, {.name = "ResumeBtn", .layout = centred({-150, -50}, {260, 60}), .label = "RESUME"}, survival,
            "PausedBtnFun");
  ui.button(pause, {.name = "RetryBtn", .layout = centred({150, -50}, {260, 60}), .label = "RETRY"}, survival,
            "ReloadBtnFun");
  ui.button(pause, {.name = "HomeBtn", .layout = centred({0, 30}, {260, 60}), .label = "HOME"}, survival, "HomeBtnFun");

  // 1: failed, with the payout: 10 cash for every kill, and the balance it makes.
  ui.text(
      failed,
      {.name = "Title", .layout = centred({0, -120}, {600, 60}), .text = "OVERRUN", .fontSize = 44, .color = kDanger});
  ui.text(failed, {.name = "Payout",
                   .layout = centred({0, -72}, {600, 30}),
                   .text = "10 cash for every kill",
                   .fontSize = 22,
                   .color = kLabel});
  // What this match paid, beside the balance it made.
  caption(ui, failed, "EarnedLabel", centred({-110, -32}, {160, 36}), "EARNED", HAlign::Right);
  const engine::Ref<game::SurvivalModeManager> owner(survival);
  ui.text(failed, {.name = "Earned",
                   .layout = centred({60, -32}, {160, 36}),
                   .text = "+0",
                   .fontSize = 28,
                   .color = kAccent,
                   .hAlign = HAlign::Left})
      .gameObject()
      .addComponent<engine::TextBinding>()
      .source = [owner] {
    const game::SurvivalModeManager* m = owner.get();
    const int kills = m != nullptr ? std::max(m->TotalKilled, 0) : 0;
    return "+" + std::to_string(game::saturatingMultiply(kills, game::SurvivalModeManager::kCashPerKill));
  };
  caption(ui, failed, "CashLabel", centred({-110, 14}, {160, 44}), "TOTAL CASH", HAlign::Right);
  survival.TotalCash = ui.text(failed, {.name = leafName(ui_path::kSurvivalCash),
                                        .layout = centred({60, 14}, {160, 50}),
                                        .text = "0",
                                        .fontSize = 36,
                                        .color = kAccent,
                                        .hAlign = HAlign::Left});
  ui.button(failed, {.name = "RetryBtn", .layout = centred({-150, 100}, {260, 64}), .label = "RETRY"}, survival,
            "ReloadBtnFun");
  ui.button(failed, {.name = "HomeBtn", .layout = centred({150, 100}, {260, 64}), .label = "HOME"}, survival,
            "HomeBtnFun");

  // 2: completed (only a bound button reaches it; the arena binds none).
  ui.text(completed, {.name = "Title", .layout = centred({0, -120}, {600, 60}), .text = "SURVIVED", .fontSize = 44});
  ui.button(completed,
            {.name = "NextBtn", .layout = centred({-226, 100}, {210, 64}), .label = "NEXT", .color = kAccent}, survival,
            "NextBtnFun");
  ui.button(completed, {.name = "RetryBtn", .layout = centred({0, 100}, {210, 64}), .label = "RETRY"}, survival,
            "ReloadBtnFun");
  ui.button(completed, {.name = "HomeBtn", .layout = centred({226, 100}, {210, 64}), .label = "HOME"}, survival,
            "HomeBtnFun");

  // The revive offer: the video through the controller's own button, the refusal to the failed panel.
  const Popup offer = popup(ui, canvas, ui_path::kRevivePanel, "YOU DIED", "Watch a video to ride on.");
  ui.button(offer.box,
            {.name = leafName(ui_path::kReviveVideoBtn),
             .layout = centred({-150, 100}, {260, 64}),
             .label = "REVIVE (VIDEO)",
             .color = kAccent},
            survival, "ReviveAdBtnFun");
  ui.button(
      offer.box,
      {.name = leafName(ui_path::kReviveRefuseBtn), .layout = centred({150, 100}, {260, 64}), .label = "NO THANKS"},
      survival, "LevelFailedFun");
  survival.RevivePanel = offer.shade;

  survival.FreeCoinButton = videoResultPopup(canvas.scene());
  return {&controls, &overlay};
}

}  // namespace app
