// The mission controller's panels and pop-ups, and the video result popup.
#include "app/mission_ui.h"

#include <string>

#include "app/gameplay_style.h"
#include "app/ui_paths.h"
#include "game/flow/level_manager.h"
#include "game/flow/menu_helpers.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/video_popup.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"

namespace app {

using engine::Anchor;
using engine::UiLayout;
using namespace style;

// The hierarchy order is the drawing order: the end backdrop lies under the end panels.
MissionUi buildMissionUi(engine::UiBuilder& ui, engine::GameObject& canvas, game::LevelManager& mission,
                         game::ReviveAdController& revive) {
  using ui_path::leafName;
  const UiLayout kEndBox = centred({0, 40}, {760, 520});
  engine::GameObject& panels = ui.panel(canvas, {.name = leafName(ui_path::kPanels)});
  engine::GameObject& backdrop = ui.panel(
      panels, {.name = leafName(ui_path::kEndBackdrop), .background = kShade, .active = false, .freesPointer = true});
  engine::GameObject& playPanel = ui.panel(panels, {.name = leafName(ui_path::kPlayPanel)});
  engine::GameObject& overlay = ui.panel(panels, {.name = leafName(ui_path::kOverlayPanel)});
  engine::GameObject& controls = ui.panel(panels, {.name = leafName(ui_path::kControlsPanel)});
  engine::GameObject& pause = ui.panel(panels, {.name = leafName(ui_path::kPausePanel),
                                                .layout = kEndBox,
                                                .background = kPanelColor,
                                                .active = false,
                                                .freesPointer = true});
  engine::GameObject& failed = ui.panel(panels, {.name = leafName(ui_path::kFailedPanel),
                                                 .layout = kEndBox,
                                                 .background = kPanelColor,
                                                 .active = false,
                                                 .freesPointer = true});
  engine::GameObject& completed = ui.panel(panels, {.name = leafName(ui_path::kCompletedPanel),
                                                    .layout = kEndBox,
                                                    .background = kPanelColor,
                                                    .active = false,
                                                    .freesPointer = true});
  for (engine::GameObject* p : {&pause, &failed, &completed, &playPanel, &backdrop, &overlay, &controls})
    mission.LevelPanels.emplace_back(*p);

  // 4: under the end panels: the match time and the kills.
  mission.TotalTime = ui.text(
      backdrop,
      {.name = "Time", .layout = UiLayout::at(Anchor::Top, {-120, 24}, {220, 44}), .text = "0", .fontSize = 32});
  mission.Killed2 = ui.text(
      backdrop,
      {.name = "Kills", .layout = UiLayout::at(Anchor::Top, {120, 24}, {220, 44}), .text = "0", .fontSize = 32});

  // 3: health bar, timer, kills, ammunition, the briefing; the low-health sound.
  engine::Slider& health = ui.slider(playPanel, {.name = "Health",
                                                 .layout = UiLayout::at(Anchor::TopLeft, {20, 20}, {280, 24}),
                                                 .minValue = 0,
                                                 .maxValue = 100,
                                                 .value = 100,
                                                 .interactable = false});
  health.fillColor = kDanger;
  health.showHandle = false;
  mission.Health = health;
  mission.TimerText =
      ui.text(playPanel,
              {.name = "Timer", .layout = UiLayout::at(Anchor::Top, {0, 108}, {200, 44}), .text = "0", .fontSize = 34});
  mission.Killed = ui.text(playPanel, {.name = "Kills",
                                       .layout = UiLayout::at(Anchor::TopLeft, {20, 54}, {200, 36}),
                                       .text = "0",
                                       .hAlign = engine::HAlign::Left});
  mission.bulletTxt = ui.text(playPanel, {.name = "Bullets",
                                          .layout = UiLayout::at(Anchor::BottomRight, {-20, -20}, {220, 44}),
                                          .text = "",
                                          .fontSize = 32,
                                          .hAlign = engine::HAlign::Right});
  engine::GameObject& statement = ui.panel(
      playPanel,
      {.name = "MissionStatement", .layout = UiLayout::at(Anchor::Top, {0, 160}, {900, 110}), .background = kShade});
  mission.MissionStatement = statement;
  mission.MissionText = ui.text(statement, {.name = "MissionText", .layout = UiLayout::fill(12), .fontSize = 26});
  panelSound(playPanel, "low-health");

  // 5: the crosshair; the hurt sound.
  ui.text(overlay, {.name = "Crosshair", .layout = centred({0, 0}, {40, 40}), .text = "+", .fontSize = 32});
  panelSound(overlay, "hurt");

  // 6: pause and free coins; the shop adds its own controls here.
  ui.button(controls,
            {.name = leafName(ui_path::kPauseBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-20, 20}, {90, 60}),
             .label = "II"},
            mission, "PausedBtnFun");
  ui.button(controls,
            {.name = leafName(ui_path::kFreeCoinsBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-130, 20}, {200, 60}),
             .label = "FREE COINS",
             .color = kAccent,
             .fontSize = 20},
            mission, "FreeCoinsAdBtnFun");

  // 0: pause.
  ui.text(pause, {.name = "Title", .layout = centred({0, -200}, {600, 60}), .text = "PAUSED", .fontSize = 44});
  ui.button(pause, {.name = "ResumeBtn", .layout = centred({0, -80}, {320, 64}), .label = "RESUME"}, mission,
            "PausedBtnFun");
  ui.button(pause, {.name = "RetryBtn", .layout = centred({0, 4}, {320, 64}), .label = "RETRY"}, mission,
            "ReloadBtnFun");
  ui.button(pause, {.name = "HomeBtn", .layout = centred({0, 88}, {320, 64}), .label = "HOME"}, mission, "HomeBtnFun");
  ui.button(pause,
            {.name = "PrivacyBtn", .layout = centred({0, 190}, {320, 50}), .label = "PRIVACY POLICY", .fontSize = 20},
            mission, "privacyPolicy");

  // 1: failed.
  ui.text(failed, {.name = "Title",
                   .layout = centred({0, -220}, {600, 60}),
                   .text = "MISSION FAILED",
                   .fontSize = 44,
                   .color = kDanger});
  ui.button(failed, {.name = "RetryBtn", .layout = centred({-180, 150}, {300, 64}), .label = "RETRY"}, mission,
            "ReloadBtnFun");
  ui.button(failed, {.name = "HomeBtn", .layout = centred({180, 150}, {300, 64}), .label = "HOME"}, mission,
            "HomeBtnFun");

  // 2: completed.
  ui.text(completed,
          {.name = "Title", .layout = centred({0, -220}, {600, 60}), .text = "MISSION COMPLETE", .fontSize = 44});
  mission.TotalCash =
      ui.text(completed,
              {.name = "Cash", .layout = centred({0, 40}, {400, 50}), .text = "0", .fontSize = 36, .color = kAccent});
  ui.button(completed,
            {.name = "NextBtn", .layout = centred({-330, 150}, {300, 64}), .label = "NEXT", .color = kAccent}, mission,
            "NextBtnFun");
  ui.button(completed, {.name = "RetryBtn", .layout = centred({0, 150}, {300, 64}), .label = "RETRY"}, mission,
            "ReloadBtnFun");
  ui.button(completed, {.name = "HomeBtn", .layout = centred({330, 150}, {300, 64}), .label = "HOME"}, mission,
            "HomeBtnFun");

  // Pop-ups above the panels.
  const Popup rate = popup(ui, canvas, ui_path::kRateUs, "ENJOYING QUORVANE?", "Rate us on the store.");
  auto& closer = rate.shade.addComponent<game::CloseIT>();
  ui.button(rate.box,
            {.name = "RateBtn", .layout = centred({-150, 100}, {260, 64}), .label = "RATE US", .color = kAccent},
            mission, "RateUs");
  engine::Button& close =
      ui.button(rate.box, {.name = "CloseBtn", .layout = centred({150, 100}, {260, 64}), .label = "LATER"}, mission,
                "ratePanelClose");
  ui.bindClick(close, closer, "Close");
  mission.RateUsPanel = rate.shade;

  const Popup offer = popup(ui, canvas, ui_path::kRevivePanel, "YOU DIED", "Watch a video to fight on.");
  ui.button(offer.box,
            {.name = leafName(ui_path::kReviveVideoBtn),
             .layout = centred({-150, 100}, {260, 64}),
             .label = "REVIVE (VIDEO)",
             .color = kAccent},
            revive, "Adbutton");
  ui.button(
      offer.box,
      {.name = leafName(ui_path::kReviveRefuseBtn), .layout = centred({150, 100}, {260, 64}), .label = "NO THANKS"},
      mission, "LevelFailedFun");
  mission.RevivePanel = offer.shade;

  mission.FreeCoinButton = videoResultPopup(canvas.scene());
  return {&controls, &overlay};
}

engine::GameObject& videoResultPopup(engine::Scene& scene) {
  if (auto* existing = scene.world().findObjectOfType<game::videoPopup>(true)) return existing->gameObject();
  engine::UiBuilder ui(scene);
  engine::GameObject& root = ui.canvas({.name = "VideoPopup", .sortOrder = 50});
  root.setActive(false);
  engine::GameObject& shade = ui.panel(root, {.name = "Shade", .background = kShade, .freesPointer = true});
  engine::GameObject& box =
      ui.panel(shade, {.name = "Box", .layout = centred({0, 0}, {640, 320}), .background = kPanelColor});
  auto& popup = root.addComponent<game::videoPopup>();
  popup.heading_Dialouge =
      ui.text(box, {.name = "Title", .layout = centred({0, -110}, {600, 56}), .text = "FREE COINS", .fontSize = 40});
  popup.description_Dialouge = ui.text(
      box, {.name = "Text", .layout = centred({0, -30}, {580, 80}), .text = "Loading a video...", .fontSize = 24});
  auto& closer = root.addComponent<game::CloseIT>();
  ui.button(box, {.name = "BackBtn", .layout = centred({0, 100}, {260, 64}), .label = "BACK"}, closer, "Close");
  if (const engine::Status bound = ui.status(); !bound) scene.reportError("video popup: " + bound.message);
  return root;
}

}  // namespace app
