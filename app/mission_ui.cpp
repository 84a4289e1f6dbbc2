// The mission controller's panels and pop-ups, and the video result popup.
#include "app/mission_ui.h"

#include <algorithm>
#include <cmath>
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
#include "platform/engine/ui/text_binding.h"
#include "platform/engine/ui/ui_builder.h"

namespace app {

using engine::Anchor;
using engine::UiLayout;
using namespace style;

// Where things sit, on the 1280 x 720 reference canvas (it only ever grows): the ad banner takes the top
// 100 units between x 320 and the width - 320, so the HUD keeps to the top corners, the sides and the bottom;
// the touch controls, when shown, take the bottom-left corner (the stick), the bottom-right (fire and the rest),
// and a row below the top-right corner, so the HUD's bottom readouts sit in the middle. The end panels are a box
// in the middle with their results in a row above it and the rate-us prompt in a strip below it.
// The hierarchy order is the drawing order: the end backdrop lies under the end panels.
MissionUi buildMissionUi(engine::UiBuilder& ui, engine::GameObject& canvas, game::LevelManager& mission,
                         game::ReviveAdController& revive) {
  using engine::HAlign;
  using ui_path::leafName;
  const UiLayout kEndBox = centred({0, 40}, {720, 380});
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

  // 4: under the end panels, in a row just above their box: the match time and the kills.
  caption(ui, backdrop, "TimeLabel", centred({-170, -185}, {90, 44}), "TIME", HAlign::Right);
  clockOver(ui, backdrop, "Time", centred({-70, -185}, {100, 44}), 32, timerOf(mission), mission.TotalTime);
  caption(ui, backdrop, "KillsLabel", centred({70, -185}, {90, 44}), "KILLS", HAlign::Right);
  mission.Killed2 = ui.text(
      backdrop,
      {.name = "Kills", .layout = centred({160, -185}, {80, 44}), .text = "0", .fontSize = 32, .hAlign = HAlign::Left});

  // 3: health, kills and the clock in the top-left corner; the ammunition at the bottom in the middle; the
  // briefing below the banner; the low-health sound.
  // Dark plates under the readouts keep them legible over a bright sky; drawn first, they cover nothing.
  hudPlates(ui, playPanel);
  mission.Health = healthReadout(ui, playPanel);
  caption(ui, playPanel, "KillsLabel", UiLayout::at(Anchor::TopLeft, {20, 76}, {70, 32}), "KILLS");
  mission.Killed = ui.text(playPanel, {.name = "Kills",
                                       .layout = UiLayout::at(Anchor::TopLeft, {90, 74}, {40, 34}),
                                       .text = "0",
                                       .fontSize = 28,
                                       .hAlign = HAlign::Right});
  // The kills the match needs: those made plus those still to make.
  engine::Text& needed = ui.text(playPanel, {.name = "KillsNeeded",
                                             .layout = UiLayout::at(Anchor::TopLeft, {140, 74}, {70, 34}),
                                             .text = "/ 0",
                                             .fontSize = 28,
                                             .hAlign = HAlign::Left});
  const engine::Ref<game::LevelManager> owner(mission);
  needed.gameObject().addComponent<engine::TextBinding>().source = [owner] {
    const game::LevelManager* m = owner.get();
    if (m == nullptr) return std::string("/ 0");
    const int level = game::LevelManager::m_CurrentSelectedLevel;
    const int left = level >= 0 && level < static_cast<int>(m->m_levels.size())
                         ? std::max(m->m_levels[static_cast<size_t>(level)].No_of_Enemies, 0)
                         : 0;
    return "/ " + std::to_string(m->m_killed + left);
  };
  caption(ui, playPanel, "TimeLabel", UiLayout::at(Anchor::TopLeft, {20, 110}, {70, 32}), "TIME");
  clockOver(ui, playPanel, "Timer", UiLayout::at(Anchor::TopLeft, {90, 108}, {110, 34}), 28, timerOf(mission),
            mission.TimerText);
  caption(ui, playPanel, "AmmoLabel", UiLayout::at(Anchor::Bottom, {60, -62}, {140, 24}), "AMMO", HAlign::Right);
  // "--" until the gun set puts a gun in hand (a second into the match).
  mission.bulletTxt = ui.text(playPanel, {.name = "Bullets",
                                          .layout = UiLayout::at(Anchor::Bottom, {60, -20}, {140, 40}),
                                          .text = "--",
                                          .fontSize = 32,
                                          .hAlign = HAlign::Right});
  engine::GameObject& statement = ui.panel(
      playPanel,
      {.name = "MissionStatement", .layout = UiLayout::at(Anchor::Top, {0, 116}, {500, 110}), .background = kShade});
  mission.MissionStatement = statement;
  mission.MissionText = ui.text(statement, {.name = "MissionText", .layout = UiLayout::fill(10), .fontSize = 22});
  panelSound(playPanel, "low-health");

  // 5: the crosshair; the hurt sound.
  ui.text(overlay, {.name = "Crosshair", .layout = centred({0, 0}, {40, 40}), .text = "+", .fontSize = 32});
  panelSound(overlay, "hurt");

  // 6: pause and free coins in the top-right corner, under which the shop adds its cash.
  ui.button(controls,
            {.name = leafName(ui_path::kPauseBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-16, 14}, {64, 56}),
             .label = "II"},
            mission, "PausedBtnFun");
  ui.button(controls,
            {.name = leafName(ui_path::kFreeCoinsBtn),
             .layout = UiLayout::at(Anchor::TopRight, {-90, 14}, {190, 56}),
             .label = "FREE COINS",
             .color = kAccent,
             .fontSize = 20},
            mission, "FreeCoinsAdBtnFun");

  // 0: pause.
  ui.text(pause, {.name = "Title", .layout = centred({0, -140}, {600, 60}), .text = "PAUSED", .fontSize = 44});
  ui.button(pause, {.name = "ResumeBtn", .layout = centred({-150, -50}, {260, 60}), .label = "RESUME"}, mission,
            "PausedBtnFun");
  ui.button(pause, {.name = "RetryBtn", .layout = centred({150, -50}, {260, 60}), .label = "RETRY"}, mission,
            "ReloadBtnFun");
  ui.button(pause, {.name = "HomeBtn", .layout = centred({0, 30}, {260, 60}), .label = "HOME"}, mission, "HomeBtnFun");
  ui.button(pause,
            {.name = "PrivacyBtn", .layout = centred({0, 130}, {300, 48}), .label = "PRIVACY POLICY", .fontSize = 20},
            mission, "privacyPolicy");

  // 1: failed.
  ui.text(failed, {.name = "Title",
                   .layout = centred({0, -110}, {600, 60}),
                   .text = "MISSION FAILED",
                   .fontSize = 44,
                   .color = kDanger});
  ui.button(failed, {.name = "RetryBtn", .layout = centred({-150, 90}, {260, 64}), .label = "RETRY"}, mission,
            "ReloadBtnFun");
  ui.button(failed, {.name = "HomeBtn", .layout = centred({150, 90}, {260, 64}), .label = "HOME"}, mission,
            "HomeBtnFun");

  // 2: completed: the title, the cash the player now has, and the ways on, all inside the box.
  ui.text(completed,
          {.name = "Title", .layout = centred({0, -120}, {600, 60}), .text = "MISSION COMPLETE", .fontSize = 44});
  caption(ui, completed, "RewardLabel", centred({-110, -56}, {160, 36}), "REWARD", HAlign::Right);
  ui.text(completed, {.name = "Reward",
                      .layout = centred({60, -56}, {160, 36}),
                      .text = "+" + std::to_string(game::LevelManager::kCompletionCash),
                      .fontSize = 28,
                      .color = kAccent,
                      .hAlign = HAlign::Left});
  caption(ui, completed, "CashLabel", centred({-110, -10}, {160, 44}), "TOTAL CASH", HAlign::Right);
  mission.TotalCash = ui.text(completed, {.name = "Cash",
                                          .layout = centred({60, -10}, {160, 50}),
                                          .text = "0",
                                          .fontSize = 36,
                                          .color = kAccent,
                                          .hAlign = HAlign::Left});
  ui.button(completed,
            {.name = "NextBtn", .layout = centred({-226, 100}, {210, 64}), .label = "NEXT", .color = kAccent}, mission,
            "NextBtnFun");
  ui.button(completed, {.name = "RetryBtn", .layout = centred({0, 100}, {210, 64}), .label = "RETRY"}, mission,
            "ReloadBtnFun");
  ui.button(completed, {.name = "HomeBtn", .layout = centred({226, 100}, {210, 64}), .label = "HOME"}, mission,
            "HomeBtnFun");

  // The rate-us prompt: a strip below the end box, over no result and dimming nothing, so the player can still
  // read the results and press NEXT while it shows.
  engine::GameObject& rate =
      ui.panel(canvas, {.name = leafName(ui_path::kRateUs), .active = false, .freesPointer = true});
  engine::GameObject& strip = ui.panel(
      rate, {.name = ui_path::kPopupBoxName, .layout = centred({0, 292}, {720, 84}), .background = kPanelColor});
  ui.text(strip, {.name = "Title",
                  .layout = UiLayout::at(Anchor::Left, {24, -14}, {330, 34}),
                  .text = "ENJOYING QUORVANE?",
                  .fontSize = 26,
                  .hAlign = HAlign::Left});
  ui.text(strip, {.name = "Text",
                  .layout = UiLayout::at(Anchor::Left, {24, 18}, {330, 28}),
                  .text = "Rate us on the store.",
                  .fontSize = 20,
                  .color = kLabel,
                  .hAlign = HAlign::Left});
  auto& closer = rate.addComponent<game::CloseIT>();
  ui.button(strip,
            {.name = "RateBtn",
             .layout = UiLayout::at(Anchor::Right, {-186, 0}, {160, 56}),
             .label = "RATE US",
             .color = kAccent,
             .fontSize = 22},
            mission, "RateUs");
  engine::Button& close = ui.button(strip,
                                    {.name = "CloseBtn",
                                     .layout = UiLayout::at(Anchor::Right, {-16, 0}, {160, 56}),
                                     .label = "LATER",
                                     .fontSize = 22},
                                    mission, "ratePanelClose");
  ui.bindClick(close, closer, "Close");
  mission.RateUsPanel = rate;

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
