// The main-menu scene (build index 1): the five panels, the top bar, the cash text, the loading
// screen and the quit confirmation, every control bound by name to MainMenuManager or QuitPanel.
#include <algorithm>
#include <array>
#include <string>

#include "app/menu_extras.h"
#include "app/mission_ui.h"
#include "app/scenes.h"
#include "app/ui_paths.h"
#include "game/flow/main_menu_manager.h"
#include "game/flow/menu_helpers.h"
#include "game/levels/level_file.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"

namespace app {
namespace {

using engine::Anchor;
using engine::UiLayout;

constexpr glm::vec4 kPanelColor{0.09f, 0.10f, 0.13f, 1.0f};
constexpr glm::vec4 kBarColor{0.05f, 0.05f, 0.07f, 0.9f};
constexpr glm::vec4 kAccent{0.85f, 0.45f, 0.10f, 1.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.75f};

UiLayout centred(glm::vec2 position, glm::vec2 size) { return UiLayout::at(Anchor::Center, position, size); }

void title(engine::UiBuilder& ui, engine::GameObject& panel, const std::string& text) {
  ui.text(panel, {.name = "Title", .layout = centred({0, -240}, {800, 60}), .text = text, .fontSize = 44});
}

struct GunLook {
  const char* name;
  glm::vec4 color;
};
constexpr std::array<GunLook, game::MainMenuManager::kGunCount> kGuns{{
    {"PISTOL", {0.55f, 0.55f, 0.60f, 1.0f}},
    {"SMG", {0.35f, 0.55f, 0.35f, 1.0f}},
    {"SHOTGUN", {0.60f, 0.40f, 0.25f, 1.0f}},
    {"ASSAULT RIFLE", {0.30f, 0.40f, 0.60f, 1.0f}},
    {"SNIPER", {0.50f, 0.30f, 0.55f, 1.0f}},
}};

void buildHome(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& home =
      ui.panel(panels, {.name = ui_path::leafName(ui_path::kMenuHome), .background = kPanelColor});
  menu.Panels.emplace_back(home);
  title(ui, home, "QUORVANE");
  // The quit confirmation opens through Back on this panel, so the Quit button is a Back.
  const std::array<std::array<std::string_view, 3>, 5> buttons{
      {{ui_path::leaf(ui_path::kMenuPlayBtn), "PLAY", "MainPlayFun"},
       {"WeaponsBtn", "WEAPONS", "WeaponBtnFun"},
       {"SettingsBtn", "SETTINGS", "SettingBtnFun"},
       {"RateBtn", "RATE US", "RateUsFun"},
       {"QuitBtn", "QUIT", "BackBtnFun"}}};
  float y = -130.0f;
  for (const auto& [name, label, method] : buttons) {
    ui.button(home, {.name = std::string(name), .layout = centred({0, y}, {320, 64}), .label = std::string(label)},
              menu, method);
    y += 84.0f;
  }
}

void buildGunShop(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& shop = ui.panel(panels, {.name = "GunShop", .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(shop);
  title(ui, shop, "WEAPONS");
  engine::GameObject& displays = ui.panel(shop, {.name = "Displays"});
  engine::GameObject& row = ui.panel(shop, {.name = "Guns"});
  for (int i = 0; i < game::MainMenuManager::kGunCount; ++i) {
    const std::string n = std::to_string(i);
    const GunLook& look = kGuns[static_cast<size_t>(i)];
    engine::GameObject& display = ui.panel(
        displays,
        {.name = "Gun" + n, .layout = centred({0, -70}, {520, 220}), .background = look.color, .active = false});
    ui.text(display, {.name = "Name", .layout = UiLayout::fill(10), .text = look.name, .fontSize = 36});
    menu.GunsStatus.emplace_back(display);
    ui.button(row,
              {.name = "Gun" + n + "Btn",
               .layout = centred({-440.0f + 220.0f * static_cast<float>(i), 230}, {200, 64}),
               .label = look.name,
               .color = look.color,
               .fontSize = 20},
              menu, "ShowClickedGun", i);
  }
  menu.GunPrice = ui.text(
      shop, {.name = "Price", .layout = centred({0, 75}, {300, 44}), .text = "", .fontSize = 32, .color = kAccent});
  engine::Button& buy = ui.button(shop, {.name = "BuyBtn", .layout = centred({-120, 140}, {200, 60}), .label = "BUY"},
                                  menu, "BuyGunButton");
  engine::Button& select = ui.button(
      shop, {.name = "SelectBtn", .layout = centred({0, 140}, {200, 60}), .label = "SELECT"}, menu, "SelectGunButton");
  engine::Button& video = ui.button(shop,
                                    {.name = "VideoBtn",
                                     .layout = centred({120, 140}, {200, 60}),
                                     .label = "FREE (VIDEO)",
                                     .color = kAccent,
                                     .fontSize = 20},
                                    menu, "GunVideoBtnFun");
  for (engine::Button* b : {&buy, &select, &video}) b->gameObject().setActive(false);
  menu.BuyBtn = buy.gameObject();
  menu.SelectButton = select.gameObject();
  menu.rewaedVIdeoButton = video.gameObject();
}

void buildModes(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& modes = ui.panel(panels, {.name = "Modes", .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(modes);
  title(ui, modes, "CHOOSE A MODE");
  ui.button(modes,
            {.name = "MissionsBtn", .layout = centred({-200, 0}, {320, 160}), .label = "MISSIONS", .fontSize = 32},
            menu, "ModeSelectionBtn", 1);
  ui.button(modes,
            {.name = "SurvivalBtn", .layout = centred({200, 0}, {320, 160}), .label = "SURVIVAL", .fontSize = 32}, menu,
            "ModeSelectionBtn", 2);
}

// Which mission slots can be played: a shipped file that passes the content check. A shipped file that fails
// shows as unavailable, and its first problem goes to the log.
std::vector<bool> availableMissions() {
  std::vector<bool> out(static_cast<size_t>(game::MainMenuManager::kMissionCount), false);
  for (int k : game::levels::shippedMissionSlots()) {
    if (k >= game::MainMenuManager::kMissionCount) continue;
    const game::levels::LevelParse r = game::levels::loadLevel(game::levels::missionFile(k));
    out[static_cast<size_t>(k)] = static_cast<bool>(r);
    if (!r) engine::logWarning("mission " + std::to_string(k) + " is unavailable: " + r.errors.front());
  }
  return out;
}

void buildMissions(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& missions =
      ui.panel(panels, {.name = ui_path::leafName(ui_path::kMenuMissions), .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(missions);
  title(ui, missions, "MISSIONS");
  menu.missionAvailable = availableMissions();
  const std::vector<int> shipped = game::levels::shippedMissionSlots();
  for (int k = 0; k < game::MainMenuManager::kMissionCount; ++k) {
    const bool available = menu.isMissionAvailable(k);
    const glm::vec2 at{-300.0f + 150.0f * static_cast<float>(k % 5), -150.0f + 110.0f * static_cast<float>(k / 5)};
    // Locked missions are held unclickable here; the mission list's refresh unlocks the available ones.
    engine::Button& b = ui.button(
        missions,
        {.name = ui_path::missionButtonName(k), .layout = centred(at, {120, 90}), .interactable = k == 0 && available},
        menu, "MissionSpecificButtonCode", k);
    engine::Text& number = ui.text(
        b.gameObject(), {.name = "Number", .layout = UiLayout::fill(), .text = std::to_string(k + 1), .fontSize = 36});
    number.gameObject().setActive(k == 0 && available);
    if (!available && std::find(shipped.begin(), shipped.end(), k) != shipped.end())
      ui.text(b.gameObject(), {.name = "Unavailable", .layout = UiLayout::fill(4), .text = "N/A", .fontSize = 22});
    menu.missionButtons.emplace_back(b);
    menu.missionNumberText.emplace_back(number.gameObject());
  }
  ui.button(missions, {.name = "ModesBtn", .layout = centred({0, 290}, {280, 56}), .label = "OTHER MODES"}, menu,
            "ChangeToSpecific", game::MainMenuManager::kModePanel);
}

void buildSettings(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& settings = ui.panel(panels, {.name = "Settings", .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(settings);
  title(ui, settings, "SETTINGS");
  ui.text(settings, {.name = "VolumeLabel", .layout = centred({-330, -80}, {200, 40}), .text = "VOLUME"});
  menu.SettingAudioSlider = ui.slider(settings,
                                      {.name = "VolumeSlider",
                                       .layout = centred({40, -80}, {460, 30}),
                                       .minValue = 0,
                                       .maxValue = 100,
                                       .value = 100,
                                       .wholeNumbers = true},
                                      menu, "AudioListenerValue");
  menu.SettingAudioText =
      ui.text(settings, {.name = "VolumeText", .layout = centred({340, -80}, {120, 40}), .text = "100"});
  ui.text(settings, {.name = "SensLabel", .layout = centred({-330, 40}, {200, 40}), .text = "SENSITIVITY"});
  menu.SettingSensSlider = ui.slider(
      settings,
      {.name = "SensSlider", .layout = centred({40, 40}, {460, 30}), .minValue = 0, .maxValue = 10, .value = 5}, menu,
      "SensListenerValue");
  menu.SettingSensText = ui.text(settings, {.name = "SensText", .layout = centred({340, 40}, {120, 40}), .text = "5"});
}

}  // namespace

void buildMainMenu(engine::Scene& scene) {
  game::DontDestroy& bootstrap = addAnalyticsBootstrap(scene);
  auto& env = scene.createObject("Environment");
  env.setActive(false);
  scene.createObject("LoadingEnv").addComponent<game::LoadingEnv>().envv = env;

  engine::UiBuilder ui(scene);
  engine::GameObject& canvas = ui.canvas({.name = ui_path::leafName(ui_path::kMenuCanvas)});
  auto& menu = canvas.addComponent<game::MainMenuManager>();
  auto& quit = canvas.addComponent<game::QuitPanel>();
  // Every press on the menu is logged with what it selected.
  ui.bindPointerDown(canvas, bootstrap, "OnButtonPressed");

  // Panels in their index order: 0 home, 1 gun shop, 2 mode choice, 3 mission list, 4 settings.
  engine::GameObject& panels = ui.panel(canvas, {.name = ui_path::leafName(ui_path::kMenuPanels)});
  buildHome(ui, panels, menu);
  buildGunShop(ui, panels, menu);
  buildModes(ui, panels, menu);
  buildMissions(ui, panels, menu);
  buildSettings(ui, panels, menu);

  // The bar's backdrop starts off on the home panel; its buttons show on every panel.
  UiLayout barLayout;
  barLayout.anchorMin = {0.0f, 0.0f};
  barLayout.anchorMax = {1.0f, 0.0f};
  barLayout.pivot = {0.5f, 0.0f};
  barLayout.size = {0.0f, 80.0f};
  engine::Image& bar = ui.image(canvas, {.name = "TopBar", .layout = barLayout, .color = kBarColor});
  bar.setEnabled(false);
  menu.Bars = bar.gameObject();
  ui.button(bar.gameObject(),
            {.name = "BackBtn", .layout = UiLayout::at(Anchor::TopLeft, {20, 10}, {150, 60}), .label = "BACK"}, menu,
            "BackBtnFun");
  engine::Button& next = ui.button(bar.gameObject(),
                                   {.name = "NextBtn",
                                    .layout = UiLayout::at(Anchor::TopRight, {-20, 10}, {150, 60}),
                                    .label = "NEXT",
                                    .color = kAccent},
                                   menu, "NextButtonFun");
  next.gameObject().setActive(false);
  menu.NextBtn = next.gameObject();

  menu.TotalText = ui.text(canvas, {.name = "Cash",
                                    .layout = UiLayout::at(Anchor::Top, {0, 14}, {320, 52}),
                                    .text = "0",
                                    .fontSize = 32,
                                    .color = kAccent});

  addTimedReward(ui, canvas, *menu.Panels[0]);
  addCrossPromo(ui, canvas, *menu.Panels[0]);

  engine::GameObject& loading = ui.panel(
      canvas,
      {.name = ui_path::leafName(ui_path::kMenuLoading), .background = {0.0f, 0.0f, 0.0f, 1.0f}, .active = false});
  ui.text(loading, {.name = "Label", .layout = centred({0, 0}, {600, 80}), .text = "LOADING...", .fontSize = 48});
  menu.LoadingScreen = loading;

  engine::GameObject& quitPanel = ui.panel(canvas, {.name = "QuitPanel", .background = kShade, .active = false});
  engine::GameObject& box =
      ui.panel(quitPanel, {.name = "Box", .layout = centred({0, 0}, {560, 280}), .background = kPanelColor});
  ui.text(box, {.name = "Question", .layout = centred({0, -60}, {500, 60}), .text = "QUIT THE GAME?", .fontSize = 36});
  ui.button(box, {.name = "YesBtn", .layout = centred({-120, 70}, {200, 64}), .label = "YES"}, quit, "QuitApp");
  ui.button(box, {.name = "NoBtn", .layout = centred({120, 70}, {200, 64}), .label = "NO"}, quit, "NotQuitApp");
  quit.quitPanel = quitPanel;
  menu.QuitPanel = quitPanel;

  // The video result popup: the gun-2 video's outcome ("Try Again", "Failed") is written there.
  videoResultPopup(scene);

  // A control bound to a method its class lacks would do nothing when pressed: refuse the whole
  // menu instead, so the fault shows at once.
  if (const engine::Status bound = ui.status(); !bound) {
    scene.reportError("its controls do not all bind: " + bound.message);
    canvas.setActive(false);
  }
}

}  // namespace app
