// The main-menu scene (build index 1): the five panels, the top bar, the cash text, the loading
// screen and the quit confirmation, every control bound by name to MainMenuManager or QuitPanel.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/menu_extras.h"
#include "app/mission_ui.h"
#include "app/scenes.h"
#include "app/ui_art.h"
#include "app/ui_paths.h"
#include "game/flow/controls_menu.h"
#include "game/flow/gun_shop_look.h"
#include "game/flow/main_menu_manager.h"
#include "game/flow/menu_helpers.h"
#include "game/levels/level_file.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/kit/gun_def.h"

namespace app {
namespace {

using engine::Anchor;
using engine::UiLayout;

// Builds the whole menu once, from buildMainMenu: a canvas carrying the MainMenuManager and
// QuitPanel components, then one builder for each panel. Each builder fills the manager's fields
// and appends to its lists. Those lists go by position (panel, gun or mission number), so the
// order of the builder calls and of their loops matters. Controls are bound to methods by name,
// some with an integer argument, and the outcome is checked once at the end. Only the home panel
// starts active; the manager and the other components hold references to what they switch later.
constexpr glm::vec4 kPanelColor{0.09f, 0.10f, 0.13f, 1.0f};
constexpr glm::vec4 kBarColor{0.05f, 0.05f, 0.07f, 0.9f};
constexpr glm::vec4 kAccent{0.85f, 0.45f, 0.10f, 1.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.75f};

// Offsets run from the centre with y growing downward, so -215 is near the top and 290 near the
// bottom.
UiLayout centred(glm::vec2 position, glm::vec2 size) { return UiLayout::at(Anchor::Center, position, size); }

constexpr glm::vec4 kLabel{0.72f, 0.76f, 0.84f, 1.0f};

// Every panel's title sits below the ad banner (the top 100 units), whatever the window.
void title(engine::UiBuilder& ui, engine::GameObject& panel, const std::string& text, float width = 440) {
  ui.text(panel, {.name = "Title", .layout = centred({0, -215}, {width, 60}), .text = text, .fontSize = 44});
}

// Makes the image first and lets `show` put the art into it. It is not a raycast target, so art
// laid on a button, such as the lock on a mission, does not take the button's presses.
engine::Image& picture(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name, UiLayout layout,
                       void (*show)(engine::Image&)) {
  engine::Image& img = ui.image(parent, {.name = name, .layout = layout, .raycastTarget = false});
  show(img);
  return img;
}

struct GunLook {
  const char* name;
  glm::vec4 color;
};
// Rows are in shop order, and the row number is the index used for the price, the card and the
// button. When kGunCount grows, add a row here: one left out would be filled in with a null name,
// which the labels cannot be built from.
constexpr std::array<GunLook, game::MainMenuManager::kGunCount> kGuns{{
    {"PISTOL", {0.55f, 0.55f, 0.60f, 1.0f}},
    {"SMG", {0.35f, 0.55f, 0.35f, 1.0f}},
    {"SHOTGUN", {0.60f, 0.40f, 0.25f, 1.0f}},
    {"ASSAULT RIFLE", {0.30f, 0.40f, 0.60f, 1.0f}},
    {"SNIPER", {0.50f, 0.30f, 0.55f, 1.0f}},
}};

// Has to run before the other panel builders: the home panel must be entry 0 of menu.Panels, and
// buildMainMenu later takes that entry to hang the rewards and the promotion on.
void buildHome(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& home =
      ui.panel(panels, {.name = ui_path::leafName(ui_path::kMenuHome), .background = kPanelColor});
  menu.Panels.emplace_back(home);
  // The emblem just left of the name (the title's box kept narrow so the two do not overlap).
  title(ui, home, "QUORVANE", 300);
  picture(ui, home, "Logo", centred({-195, -215}, {72, 72}), ui_art::showLogo);
  // The quit confirmation opens through Back on this panel, so the Quit button is a Back.
  const std::array<std::array<std::string_view, 3>, 5> buttons{
      {{ui_path::leaf(ui_path::kMenuPlayBtn), "PLAY", "MainPlayFun"},
       {ui_path::leaf(ui_path::kMenuWeaponsBtn), "WEAPONS", "WeaponBtnFun"},
       {"SettingsBtn", "SETTINGS", "SettingBtnFun"},
       {"RateBtn", "RATE US", "RateUsFun"},
       {"QuitBtn", "QUIT", "BackBtnFun"}}};
  // The buttons are 64 high and 84 apart, which leaves gaps of 20. Their centres fall at -130,
  // -46, 38, 122 and 206.
  float y = -130.0f;
  for (const auto& [name, label, method] : buttons) {
    ui.button(home, {.name = std::string(name), .layout = centred({0, y}, {320, 64}), .label = std::string(label)},
              menu, method);
    y += 84.0f;
  }
}

// One line of a gun card: the figure and a bar of it against the best of the five.
void statLine(engine::UiBuilder& ui, engine::GameObject& card, int row, const std::string& label,
              const std::string& value, float share) {
  // Rows 0 to 3 fall at -57, -19, 19 and 57, evenly about the card's middle.
  const float y = -57.0f + 38.0f * static_cast<float>(row);
  ui.text(card, {.name = label + "Label",
                 .layout = UiLayout::at(Anchor::Left, {300, y}, {120, 32}),
                 .text = label,
                 .fontSize = 18,
                 .color = kLabel,
                 .hAlign = engine::HAlign::Left});
  ui.text(card, {.name = label + "Value",
                 .layout = UiLayout::at(Anchor::Left, {420, y}, {70, 32}),
                 .text = value,
                 .fontSize = 22,
                 .hAlign = engine::HAlign::Right});
  ui.image(card, {.name = label + "Bar",
                  .layout = UiLayout::at(Anchor::Left, {500, y}, {80, 8}),
                  .color = {0.25f, 0.27f, 0.32f, 1.0f},
                  .raycastTarget = false});
  // Starts at the same left edge as the grey bar and is made after it, so it lies on top. A share
  // of 0.5 gives 40 of the 80 units; the lower limit of 0.05 leaves a sliver of 4 visible for a
  // very weak figure.
  ui.image(card, {.name = label + "Fill",
                  .layout = UiLayout::at(Anchor::Left, {500, y}, {80.0f * std::clamp(share, 0.05f, 1.0f), 8}),
                  .color = kAccent,
                  .raycastTarget = false});
}

// %g drops trailing zeros, so 12.0 reads "12" and 7.5 reads "7.5". It keeps six significant
// digits, which fits the buffer with room to spare.
std::string figure(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Works in three passes: sort the loaded guns into shop slots, find the best figure for each
// statistic, then build a card and a picker button for each slot. The BUY, SELECT and video
// buttons are made once and shared by all the guns.
void buildGunShop(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& shop =
      ui.panel(panels, {.name = ui_path::leafName(ui_path::kMenuGunShop), .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(shop);
  title(ui, shop, "WEAPONS");
  // The figures come from the guns file, so what the card says is what the gun does.
  const kit::GunsResult file = kit::loadGuns(engine::content::file("guns.json"));
  // These point into `file.guns`, so `file` must live, unchanged, until the cards are built. A
  // slot no gun claims stays null, and when two guns claim the same slot the later one wins. Guns
  // with an index outside the shop, such as -1, are passed over.
  std::array<const kit::GunDef*, game::MainMenuManager::kGunCount> defs{};
  for (const kit::GunDef& g : file.guns)
    if (g.shopIndex >= 0 && g.shopIndex < game::MainMenuManager::kGunCount) defs[static_cast<size_t>(g.shopIndex)] = &g;
  // Starting from 1 and not 0 means the shares below never divide by zero, even when no gun was
  // loaded.
  float best[4] = {1, 1, 1, 1};
  for (const kit::GunDef* g : defs)
    if (g != nullptr) {
      // Damage is compared per shot, with all pellets counted: 8 pellets of 12 weigh as 96.
      best[0] = std::max(best[0], g->damage * static_cast<float>(g->pellets));
      best[1] = std::max(best[1], g->fireRate);
      best[2] = std::max(best[2], static_cast<float>(g->magazine));
      best[3] = std::max(best[3], g->range);
    }
  auto& look = shop.addComponent<game::GunShopLook>();
  // The look component works beside the manager: it gets the manager here, and in the loop below
  // the marks and tags it looks after, one of each per gun.
  look.menu = menu;
  engine::GameObject& displays = ui.panel(shop, {.name = ui_path::leafName(ui_path::kMenuGunDisplays)});
  engine::GameObject& row = ui.panel(shop, {.name = ui_path::leafName(ui_path::kMenuGunButtons)});
  for (int i = 0; i < game::MainMenuManager::kGunCount; ++i) {
    const std::string n = std::to_string(i);
    const GunLook& style = kGuns[static_cast<size_t>(i)];
    // All the cards share this one place, so they start switched off and are meant to be shown one
    // at a time.
    engine::GameObject& display = ui.panel(
        displays, {.name = ui_path::gunDisplayName(i), .layout = centred({0, -70}, {600, 220}), .active = false});
    engine::GameObject& card = ui.panel(display, {.name = "Card", .background = {0.14f, 0.15f, 0.19f, 1.0f}});
    ui.image(card, {.name = "Stripe",
                    .layout = UiLayout::at(Anchor::Left, {0, 0}, {12, 220}),
                    .color = style.color,
                    .raycastTarget = false});
    ui.text(card, {.name = "Name",
                   .layout = UiLayout::at(Anchor::TopLeft, {32, 18}, {260, 50}),
                   .text = style.name,
                   .fontSize = 34,
                   .hAlign = engine::HAlign::Left});
    // A price of 0 or less is written as FREE.
    const int price = game::MainMenuManager::gunPrice(i);
    ui.text(card, {.name = "Cost",
                   .layout = UiLayout::at(Anchor::BottomLeft, {32, -20}, {250, 40}),
                   .text = price > 0 ? "PRICE " + std::to_string(price) : "FREE",
                   .fontSize = 26,
                   .color = kAccent,
                   .hAlign = engine::HAlign::Left});
    // Without a definition the card still gets its name and price but no statistics, so a missing
    // gun leaves the rest of the shop whole.
    if (const kit::GunDef* g = defs[static_cast<size_t>(i)]) {
      const float damage = g->damage * static_cast<float>(g->pellets);
      // A gun with several pellets shows them apart, "8x12", while its bar is drawn from the total
      // of 96.
      statLine(ui, card, 0, "DAMAGE",
               g->pellets > 1 ? std::to_string(g->pellets) + "x" + figure(g->damage) : figure(damage),
               damage / best[0]);
      statLine(ui, card, 1, "FIRE RATE", figure(g->fireRate) + "/s", g->fireRate / best[1]);
      statLine(ui, card, 2, "MAGAZINE", std::to_string(g->magazine), static_cast<float>(g->magazine) / best[2]);
      statLine(ui, card, 3, "RANGE", figure(g->range) + " m", g->range / best[3]);
    }
    // Appended once per pass, so entry i is the card that goes with button i.
    menu.GunsStatus.emplace_back(display);
    // Five buttons, 200 wide with gaps of 20, centred at -440, -220, 0, 220 and 440.
    const float x = -440.0f + 220.0f * static_cast<float>(i);
    // The index travels with the binding, so one method serves all the gun buttons.
    ui.button(row,
              {.name = ui_path::gunButtonName(i),
               .layout = centred({x, 230}, {200, 64}),
               .label = style.name,
               .color = style.color,
               .fontSize = 20},
              menu, "ShowClickedGun", i);
    // Under the button: a bar while it is the gun on the card, and whether the player has it.
    engine::Image& mark = ui.image(row, {.name = "Gun" + n + "Chosen",
                                         .layout = centred({x, 268}, {200, 6}),
                                         .color = kAccent,
                                         .raycastTarget = false});
    mark.gameObject().setActive(false);
    look.chosenMarks.emplace_back(mark.gameObject());
    look.ownedTags.emplace_back(ui.text(row, {.name = "Gun" + n + "Owned",
                                              .layout = centred({x, 290}, {200, 26}),
                                              .text = "",
                                              .fontSize = 16,
                                              .color = kLabel}));
  }
  // BUY shows the clicked gun's price inside it (the price text goes with the button: an owned gun has none).
  engine::Button& buy =
      ui.button(shop, {.name = ui_path::leafName(ui_path::kMenuBuyGunBtn), .layout = centred({-150, 110}, {260, 60})},
                menu, "BuyGunButton");
  // The button is made without a label of its own, because a centred one would run into the price.
  // BUY goes on the left and the price on the right.
  ui.text(buy.gameObject(), {.name = "Label",
                             .layout = UiLayout::at(Anchor::Left, {24, 0}, {90, 40}),
                             .text = "BUY",
                             .hAlign = engine::HAlign::Left});
  menu.GunPrice = ui.text(buy.gameObject(), {.name = "Price",
                                             .layout = UiLayout::at(Anchor::Right, {-20, 0}, {130, 40}),
                                             .text = "",
                                             .fontSize = 28,
                                             .color = {1.0f, 0.85f, 0.45f, 1.0f},
                                             .hAlign = engine::HAlign::Right});
  // SELECT covers -130 to 130, which overlaps BUY (-280 to -20) and the video button (20 to 280).
  // It must not be shown together with either of them.
  engine::Button& select = ui.button(shop,
                                     {.name = ui_path::leafName(ui_path::kMenuSelectGunBtn),
                                      .layout = centred({0, 110}, {260, 60}),
                                      .label = "SELECT"},
                                     menu, "SelectGunButton");
  engine::Button& video = ui.button(shop,
                                    {.name = "VideoBtn",
                                     .layout = centred({150, 110}, {260, 60}),
                                     .label = "FREE (VIDEO)",
                                     .color = kAccent,
                                     .fontSize = 20},
                                    menu, "GunVideoBtnFun");
  // None of the three applies until a gun has been looked at. The manager switches them through
  // the references it is given below.
  for (engine::Button* b : {&buy, &select, &video}) b->gameObject().setActive(false);
  // Sits just beneath BUY, which ends at y 140, and shares its centre and width. The colour comes
  // from the look component, so it is chosen in one place.
  look.shortText = ui.text(shop, {.name = "ShortOfCash",
                                  .layout = centred({-150, 158}, {260, 28}),
                                  .text = "",
                                  .fontSize = 18,
                                  .color = look.shortColor});
  look.shortText->gameObject().setActive(false);
  menu.BuyBtn = buy.gameObject();
  menu.SelectButton = select.gameObject();
  menu.rewaedVIdeoButton = video.gameObject();
}

void buildModes(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& modes = ui.panel(panels, {.name = "Modes", .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(modes);
  title(ui, modes, "CHOOSE A MODE");
  // The numbers passed here and below are modes, not panel indices: 1 is missions and 2 is
  // survival.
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
  // Every slot starts as unavailable, so a slot with no shipped file needs no handling of its own.
  std::vector<bool> out(static_cast<size_t>(game::MainMenuManager::kMissionCount), false);
  for (int k : game::levels::shippedMissionSlots()) {
    // The menu has no button for a slot this high, and `out` has no entry for it.
    if (k >= game::MainMenuManager::kMissionCount) continue;
    const game::levels::LevelParse r =
        game::levels::loadLevel(game::levels::missionFile(k), game::levels::LevelKind::Mission);
    out[static_cast<size_t>(k)] = static_cast<bool>(r);
    // front() relies on a failed load carrying at least one error.
    if (!r) engine::logWarning("mission " + std::to_string(k) + " is unavailable: " + r.errors.front());
  }
  return out;
}

void buildMissions(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& missions =
      ui.panel(panels, {.name = ui_path::leafName(ui_path::kMenuMissions), .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(missions);
  title(ui, missions, "MISSIONS");
  // Set before the loop, which asks the manager about each slot.
  menu.missionAvailable = availableMissions();
  // Kept apart from availability to tell two cases from each other: a slot whose file fails the
  // check is marked N/A, while a slot with no file shows only its lock.
  const std::vector<int> shipped = game::levels::shippedMissionSlots();
  for (int k = 0; k < game::MainMenuManager::kMissionCount; ++k) {
    const bool available = menu.isMissionAvailable(k);
    // Five to a row: mission index 7 is column 2 of row 1, so it lands at x 0, y -25.
    const glm::vec2 at{-300.0f + 150.0f * static_cast<float>(k % 5), -135.0f + 110.0f * static_cast<float>(k / 5)};
    // Locked missions are held unclickable here; the mission list's refresh unlocks the available ones.
    engine::Button& b = ui.button(
        missions,
        {.name = ui_path::missionButtonName(k), .layout = centred(at, {120, 90}), .interactable = k == 0 && available},
        menu, "MissionSpecificButtonCode", k);
    engine::Text& number = ui.text(
        b.gameObject(), {.name = "Number", .layout = UiLayout::fill(), .text = std::to_string(k + 1), .fontSize = 36});
    // At build time only the first mission can be open. The same condition sets the button, the
    // number and the lock, so change it in all three places together.
    number.gameObject().setActive(k == 0 && available);
    // Shown exactly while the number is hidden (MainMenuManager.missionLockIcons).
    engine::Image& lock = picture(ui, b.gameObject(), "Lock", centred({0, -8}, {44, 44}), ui_art::showLock);
    lock.gameObject().setActive(!(k == 0 && available));
    menu.missionLockIcons.emplace_back(lock.gameObject());
    if (!available && std::find(shipped.begin(), shipped.end(), k) != shipped.end())
      ui.text(b.gameObject(), {.name = "Unavailable",
                               .layout = UiLayout::at(Anchor::Bottom, {0, -4}, {110, 24}),
                               .text = "N/A",
                               .fontSize = 18});
    // Buttons, numbers and lock icons are each appended exactly once per pass, so index k means
    // the same mission in all three lists. Skipping one for a slot would shift the rest.
    menu.missionButtons.emplace_back(b);
    menu.missionNumberText.emplace_back(number.gameObject());
  }
  // Takes a panel number, unlike the mode buttons, and so uses the manager's constant for the mode
  // panel.
  ui.button(missions, {.name = "ModesBtn", .layout = centred({0, 290}, {280, 56}), .label = "OTHER MODES"}, menu,
            "ChangeToSpecific", game::MainMenuManager::kModePanel);
}

// A 220-wide box centred at -380 starts at x -490, the same left edge as the first column of key
// labels.
void settingLabel(engine::UiBuilder& ui, engine::GameObject& panel, const std::string& name, float y,
                  const std::string& text) {
  ui.text(panel, {.name = name, .layout = centred({-380, y}, {220, 40}), .text = text, .hAlign = engine::HAlign::Left});
}

void buildSettings(engine::UiBuilder& ui, engine::GameObject& panels, game::MainMenuManager& menu) {
  engine::GameObject& settings = ui.panel(panels, {.name = "Settings", .background = kPanelColor, .active = false});
  menu.Panels.emplace_back(settings);
  title(ui, settings, "SETTINGS");
  // The settings are split between two owners: the volume and sensitivity sliders report to the
  // manager, while look inversion, quality and keys report to this component.
  auto& controls = settings.addComponent<game::ControlsMenu>();

  settingLabel(ui, settings, "VolumeLabel", -140, "VOLUME");
  // The slider's starting value and the text beside it are both 100, so they agree before the
  // first change is reported. The sensitivity pair does the same with 5.
  menu.SettingAudioSlider = ui.slider(settings,
                                      {.name = "VolumeSlider",
                                       .layout = centred({20, -140}, {420, 26}),
                                       .minValue = 0,
                                       .maxValue = 100,
                                       .value = 100,
                                       .wholeNumbers = true},
                                      menu, "AudioListenerValue");
  menu.SettingAudioText =
      ui.text(settings, {.name = "VolumeText", .layout = centred({320, -140}, {120, 40}), .text = "100"});
  settingLabel(ui, settings, "SensLabel", -90, "SENSITIVITY");
  // Tenths, so the value reads "1.1" and not "1.0869565".
  menu.SettingSensSlider = ui.slider(settings,
                                     {.name = "SensSlider",
                                      .layout = centred({20, -90}, {420, 26}),
                                      .minValue = 0,
                                      .maxValue = 10,
                                      .value = 5,
                                      .step = 0.1f},
                                     menu, "SensListenerValue");
  menu.SettingSensText = ui.text(settings, {.name = "SensText", .layout = centred({320, -90}, {120, 40}), .text = "5"});

  settingLabel(ui, settings, "InvertLabel", -40, "INVERT LOOK");
  engine::Button& invert = ui.button(
      settings, {.name = "InvertBtn", .layout = centred({-120, -40}, {140, 40}), .label = "OFF", .fontSize = 20},
      controls, "ToggleInvertY");
  // The button's own label is handed over so that the component can rewrite the OFF it starts
  // with.
  controls.invertYText = invert.gameObject().getComponentInChildren<engine::Text>(true);

  settingLabel(ui, settings, "QualityLabel", 10, "GRAPHICS");
  const char* qualityLabels[] = {"LOW", "MEDIUM", "HIGH"};
  // The index passed to SetQuality is also the position in qualityButtons: 0 low, 1 medium, 2
  // high. Reordering the labels changes what each button selects.
  for (int q = 0; q < 3; ++q) {
    engine::Button& b = ui.button(settings,
                                  {.name = std::string("Quality") + qualityLabels[q] + "Btn",
                                   .layout = centred({-120.0f + 150.0f * static_cast<float>(q), 10}, {140, 40}),
                                   .label = qualityLabels[q],
                                   .fontSize = 20},
                                  controls, "SetQuality", q);
    controls.qualityButtons.emplace_back(b);
  }
  ui.text(settings, {.name = "QualityNote",
                     .layout = centred({350, 10}, {160, 40}),
                     .text = "(next start)",
                     .fontSize = 18,
                     .color = kLabel,
                     .hAlign = engine::HAlign::Left});

  settingLabel(ui, settings, "KeysLabel", 60, "KEYS");
  controls.hintText = ui.text(settings, {.name = "KeysHint",
                                         .layout = centred({90, 60}, {560, 34}),
                                         .text = "",
                                         .fontSize = 20,
                                         .color = kAccent,
                                         .hAlign = engine::HAlign::Left});
  const std::vector<game::BindableAction>& actions = game::bindableActions();
  // The position in bindableActions is both the argument given to RebindKey and the index into
  // keyTexts, so all three must keep one order.
  for (size_t a = 0; a < actions.size(); ++a) {
    // Two columns under the rows above, the labels lined up with theirs.
    const float x = a < 5 ? -490.0f : -130.0f;
    // Action 7 goes to the second column, third row: x -130, y 180. The layout holds ten actions;
    // an eleventh would land on top of action 5.
    const float y = 104.0f + 38.0f * static_cast<float>(a % 5);
    ui.text(settings, {.name = std::string(actions[a].name) + "Label",
                       .layout = centred({x + 70.0f, y}, {140, 32}),
                       .text = actions[a].label,
                       .fontSize = 20,
                       .color = kLabel,
                       .hAlign = engine::HAlign::Left});
    engine::Button& key = ui.button(settings,
                                    {.name = std::string(actions[a].name) + "KeyBtn",
                                     .layout = centred({x + 225.0f, y}, {150, 32}),
                                     .label = "",
                                     .fontSize = 20},
                                    controls, "RebindKey", static_cast<int>(a));
    // The button gets an empty label, so the text for the key's name is added by hand. It has to
    // exist before the lookup that puts it into keyTexts.
    ui.text(key.gameObject(), {.name = "Label", .layout = UiLayout::fill(), .text = "", .fontSize = 20});
    controls.keyTexts.emplace_back(key.gameObject().getComponentInChildren<engine::Text>(true));
  }
  ui.button(settings,
            {.name = "ResetKeysBtn", .layout = centred({340, 256}, {200, 44}), .label = "RESET KEYS", .fontSize = 20},
            controls, "ResetKeys");
}

}  // namespace

// Makes the canvas and its two controllers first, because the builders bind to them. The panels
// follow, then what is shared between them (bar, wallet) and what opens over them (reward,
// loading, quit and video result).
void buildMainMenu(engine::Scene& scene) {
  game::DontDestroy& bootstrap = addAnalyticsBootstrap(scene);
  auto& env = scene.createObject("Environment");
  // The environment starts switched off. LoadingEnv sits on a separate object that stays active
  // and holds the reference to it.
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
  // The anchors run from the left edge to the right along the top, so a width of 0 adds nothing to
  // the full span; only the height of 80 is a size of its own.
  barLayout.anchorMin = {0.0f, 0.0f};
  barLayout.anchorMax = {1.0f, 0.0f};
  barLayout.pivot = {0.5f, 0.0f};
  barLayout.size = {0.0f, 80.0f};
  engine::Image& bar = ui.image(canvas, {.name = "TopBar", .layout = barLayout, .color = kBarColor});
  // Switches off only the image component. The object stays active, because BACK and NEXT are its
  // children and would vanish with it.
  bar.setEnabled(false);
  menu.Bars = bar.gameObject();
  // Hidden on the home panel (MainMenuManager.BackBtn): there it would only ask the Quit question again.
  engine::Button& back =
      ui.button(bar.gameObject(),
                {.name = "BackBtn", .layout = UiLayout::at(Anchor::TopLeft, {20, 10}, {150, 60}), .label = "BACK"},
                menu, "BackBtnFun");
  back.gameObject().setActive(false);
  menu.BackBtn = back.gameObject();
  engine::Button& next = ui.button(bar.gameObject(),
                                   {.name = "NextBtn",
                                    .layout = UiLayout::at(Anchor::TopRight, {-20, 10}, {130, 60}),
                                    .label = "NEXT",
                                    .color = kAccent},
                                   menu, "NextButtonFun");
  // Starts hidden; the manager shows it through NextBtn.
  next.gameObject().setActive(false);
  menu.NextBtn = next.gameObject();

  // The wallet, on every panel: the top-right corner beside NEXT, clear of the ad banner.
  ui.text(canvas, {.name = "CashLabel",
                   .layout = UiLayout::at(Anchor::TopRight, {-244, 24}, {70, 40}),
                   .text = "CASH",
                   .fontSize = 18,
                   .color = kLabel,
                   .hAlign = engine::HAlign::Right});
  // Measured from the right edge, NEXT takes 20 to 150, this figure 160 to 240 and the CASH label
  // 244 to 314, so widening one means moving its neighbours.
  menu.TotalText = ui.text(canvas, {.name = "Cash",
                                    .layout = UiLayout::at(Anchor::TopRight, {-160, 20}, {80, 48}),
                                    .text = "0",
                                    .fontSize = 30,
                                    .color = kAccent,
                                    .hAlign = engine::HAlign::Right});

  // Needs buildHome to have run, since it dereferences the first panel. The reward popup it
  // returns joins the list of things the back key closes.
  menu.backKeyCloses.emplace_back(addTimedReward(ui, canvas, *menu.Panels[0]));
  addCrossPromo(ui, canvas, *menu.Panels[0]);

  // Fully opaque and made after the panels, so it hides the menu while it is up.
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
  engine::Button& no =
      ui.button(box, {.name = "NoBtn", .layout = centred({120, 70}, {200, 64}), .label = "NO"}, quit, "NotQuitApp");
  // And back to the panel the question was asked from.
  ui.bindClick(no, menu, "QuitCancelled");
  // Both components hold the same panel: QuitPanel answers its YES and NO, and the manager reaches
  // it from its own side.
  quit.quitPanel = quitPanel;
  menu.QuitPanel = quitPanel;

  // The video result popup: the gun-2 video's outcome ("Try Again", "Failed") is written there.
  menu.backKeyCloses.emplace_back(videoResultPopup(scene));

  // A control bound to a method its class lacks would do nothing when pressed: refuse the whole
  // menu instead, so the fault shows at once.
  if (const engine::Status bound = ui.status(); !bound) {
    // The status covers what was bound through `ui`, so this check has to stay after the last such
    // binding. A control added below it would go unchecked.
    scene.reportError("its controls do not all bind: " + bound.message);
    // Everything visible hangs under the canvas, so this one call takes the whole menu away, and
    // no half-working control is left to press.
    canvas.setActive(false);
  }
}

}  // namespace app
