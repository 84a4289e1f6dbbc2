// The survival controller's panels: play, pause, the failed panel with the payout, and the revive offer.
#include "app/survival_ui.h"

#include "app/gameplay_style.h"
#include "app/mission_ui.h"
#include "app/ui_paths.h"
#include "game/flow/survival_mode_manager.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"

namespace app {

using engine::Anchor;
using engine::UiLayout;
using namespace style;

SurvivalUi buildSurvivalUi(engine::UiBuilder& ui, engine::GameObject& canvas, game::SurvivalModeManager& survival) {
  using ui_path::leafName;
  const UiLayout kEndBox = centred({0, 40}, {760, 520});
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

  // 4: under the end panels: the match time and the kills.
  survival.TotalTime = ui.text(
      backdrop,
      {.name = "Time", .layout = UiLayout::at(Anchor::Top, {-120, 24}, {220, 44}), .text = "0", .fontSize = 32});
  survival.Killed2 = ui.text(
      backdrop,
      {.name = "Kills", .layout = UiLayout::at(Anchor::Top, {120, 24}, {220, 44}), .text = "0", .fontSize = 32});

  // 3: health bar, kills, timer and the wave (no health warnings and no ammunition text in this mode).
  engine::Slider& health = ui.slider(playPanel, {.name = "Health",
                                                 .layout = UiLayout::at(Anchor::TopLeft, {20, 20}, {280, 24}),
                                                 .minValue = 0,
                                                 .maxValue = 100,
                                                 .value = 100,
                                                 .interactable = false});
  health.fillColor = kDanger;
  health.showHandle = false;
  survival.Health = health;
  survival.Killed = ui.text(playPanel, {.name = "Kills",
                                        .layout = UiLayout::at(Anchor::TopLeft, {20, 54}, {200, 36}),
                                        .text = "0",
                                        .hAlign = engine::HAlign::Left});
  survival.TimerText =
      ui.text(playPanel,
              {.name = "Timer", .layout = UiLayout::at(Anchor::Top, {0, 108}, {200, 44}), .text = "0", .fontSize = 34});
  survival.WaveText = ui.text(playPanel, {.name = leafName(ui_path::kWaveText),
                                          .layout = UiLayout::at(Anchor::Top, {0, 150}, {300, 40}),
                                          .text = "",
                                          .fontSize = 28,
                                          .color = kAccent});

  // 5: the crosshair.
  ui.text(overlay, {.name = "Crosshair", .layout = centred({0, 0}, {40, 40}), .text = "+", .fontSize = 32});

  // 6: pause and free coins; the shop adds its own controls here.
  ui.button(controls,
            {.name = leafName(ui_path::kPauseBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-20, 20}, {90, 60}),
             .label = "II"},
            survival, "PausedBtnFun");
  ui.button(controls,
            {.name = leafName(ui_path::kFreeCoinsBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-130, 20}, {200, 60}),
             .label = "FREE COINS",
             .color = kAccent,
             .fontSize = 20},
            survival, "FreeCoinsAdBtnFun");

  // 0: pause.
  ui.text(pause, {.name = "Title", .layout = centred({0, -200}, {600, 60}), .text = "PAUSED", .fontSize = 44});
  ui.button(pause, {.name = "ResumeBtn", .layout = centred({0, -80}, {320, 64}), .label = "RESUME"}, survival,
            "PausedBtnFun");
  ui.button(pause, {.name = "RetryBtn", .layout = centred({0, 4}, {320, 64}), .label = "RETRY"}, survival,
            "ReloadBtnFun");
  ui.button(pause, {.name = "HomeBtn", .layout = centred({0, 88}, {320, 64}), .label = "HOME"}, survival, "HomeBtnFun");

  // 1: failed, with the payout: 10 cash a kill.
  ui.text(
      failed,
      {.name = "Title", .layout = centred({0, -220}, {600, 60}), .text = "OVERRUN", .fontSize = 44, .color = kDanger});
  ui.text(failed,
          {.name = "Payout", .layout = centred({0, -40}, {600, 40}), .text = "10 cash for every kill", .fontSize = 24});
  survival.TotalCash = ui.text(failed, {.name = leafName(ui_path::kSurvivalCash),
                                        .layout = centred({0, 30}, {400, 50}),
                                        .text = "0",
                                        .fontSize = 36,
                                        .color = kAccent});
  ui.button(failed, {.name = "RetryBtn", .layout = centred({-180, 150}, {300, 64}), .label = "RETRY"}, survival,
            "ReloadBtnFun");
  ui.button(failed, {.name = "HomeBtn", .layout = centred({180, 150}, {300, 64}), .label = "HOME"}, survival,
            "HomeBtnFun");

  // 2: completed (only a bound button reaches it; survival binds none).
  ui.text(completed, {.name = "Title", .layout = centred({0, -220}, {600, 60}), .text = "SURVIVED", .fontSize = 44});
  ui.button(completed,
            {.name = "NextBtn", .layout = centred({-330, 150}, {300, 64}), .label = "NEXT", .color = kAccent}, survival,
            "NextBtnFun");
  ui.button(completed, {.name = "RetryBtn", .layout = centred({0, 150}, {300, 64}), .label = "RETRY"}, survival,
            "ReloadBtnFun");
  ui.button(completed, {.name = "HomeBtn", .layout = centred({330, 150}, {300, 64}), .label = "HOME"}, survival,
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
