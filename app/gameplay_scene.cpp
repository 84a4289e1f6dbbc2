// The gameplay scene (build index 2): the mission levels or the survival arena (the saved "GameMode" says which),
// the player with the owned guns, the mode's controller with every panel bound by name, the revive offer, the gun
// set and the ammunition shop's controls. The pieces are built in player_rig.cpp, mission_ui.cpp, survival_ui.cpp
// and shop_ui.cpp; this file puts them together.
#include <algorithm>
#include <string>
#include <vector>

#include "app/combat_hud.h"
#include "app/mission_markers.h"
#include "app/mission_ui.h"
#include "app/player_rig.h"
#include "app/scenes.h"
#include "app/shop_ui.h"
#include "app/survival_ui.h"
#include "app/ui_paths.h"
#include "game/flow/level_manager.h"
#include "game/flow/main_menu_manager.h"
#include "game/flow/survival_mode_manager.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_file.h"
#include "game/monetisation/bullet_shop.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/nav/nav_mesh_source.h"
#include "platform/engine/render/environment.h"
#include "platform/engine/render/light.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/kit/gun_def.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/npc/kit_npc_registry.h"
#include "platform/overlays/touch_input.h"

namespace app {

namespace {

constexpr const char* kGunsFile = "guns.json";

// The controller holds a record for every mission slot up to the last shipped one (index = "SelectedLevel"); only
// the played mission is read and built, so a broken file elsewhere does not stop this one. A played file that
// fails the content check fails the scene's load with the check's lines.
void buildMissionLevels(engine::Scene& scene, game::LevelManager& mission) {
  const std::vector<int> shipped = game::levels::shippedMissionSlots();
  const int selected = engine::Prefs::getInt(game::keys::kSelectedLevel);
  int slots = shipped.empty() ? 0 : shipped.back() + 1;
  if (!game::levels::levelFileOverride().empty())
    slots = std::clamp(selected + 1, std::max(slots, 1), game::levels::kMissionSlots);
  if (slots == 0) {
    scene.reportError("no mission files in " + (engine::content::folder() / "levels").string());
    return;
  }
  mission.m_levels.assign(static_cast<size_t>(slots), game::Level{});
  mission.Missions.assign(static_cast<size_t>(slots), std::string());
  const int played = mission.clampLevel(selected);
  const game::levels::LevelParse parsed =
      game::levels::loadLevel(game::levels::missionFile(played), game::levels::LevelKind::Mission);
  if (!parsed) {
    for (const std::string& e : parsed.errors) scene.reportError(e);
    return;
  }
  engine::GameObject& levels = scene.createObject("Levels");
  mission.m_levels[static_cast<size_t>(played)] = game::levels::buildLevel(levels, *parsed.level, mission);
  mission.Missions[static_cast<size_t>(played)] = parsed.level->briefing();
  // The level is switched off while the scene is built, so its colliders are not in the navigation bake: its
  // floor and solids are given as bake input instead.
  auto& source = scene.createObject("Navigation").addComponent<engine::NavMeshSource>();
  game::levels::addNavigationGeometry(*parsed.level, source.geometry);
}

// The survival arena, switched on at once: the vehicle, the spawn points, the waves and the enemy template go to
// the controller. The player starts on the vehicle's deck.
void buildSurvivalArena(engine::Scene& scene, game::SurvivalModeManager& survival, engine::GameObject& player) {
  const game::levels::LevelParse parsed =
      game::levels::loadLevel(game::levels::survivalFile(), game::levels::LevelKind::Survival);
  if (!parsed) {
    for (const std::string& e : parsed.errors) scene.reportError(e);
    return;
  }
  engine::GameObject& levels = scene.createObject("Levels");
  game::levels::buildSurvivalArena(levels, *parsed.level, survival).setActive(true);
  if (engine::GameObject* car = survival.Car.get())
    player.transform().setPosition(car->transform().position() + game::SurvivalModeManager::kRidePosition);
  player.setActive(true);
  auto& source = scene.createObject("Navigation").addComponent<engine::NavMeshSource>();
  game::levels::addNavigationGeometry(*parsed.level, source.geometry);
}

}  // namespace

void buildGameplay(engine::Scene& scene) {
  // The mode comes from the menu through the saved progress.
  const int mode = engine::Prefs::getInt(game::keys::kGameMode);
  const bool survival = mode == game::keys::kModeSurvival;
  if (!survival && mode != 0 && mode != game::keys::kModeMission)
    engine::logWarning("GameMode " + std::to_string(mode) + " is not a known mode; the gameplay scene runs a mission");

  engine::GameObject& light = scene.createObject("Directional Light");
  light.transform().setRotation(engine::math::euler(50.0f, -30.0f, 0.0f));
  light.addComponent<engine::Light>();
  scene.createObject("Environment").addComponent<engine::RenderEnvironment>();
  scene.createObject(std::string(kit::KitNpcRegistry::kObjectName)).addComponent<kit::KitNpcRegistry>();

  const kit::GunsResult gunFile = kit::loadGuns(engine::content::file(kGunsFile));
  for (const std::string& e : gunFile.errors) scene.reportError(e);
  const PlayerRig rig = buildPlayer(scene, gunFile.guns);

  engine::GameObject& guns = scene.createObject("WeaponSystem");
  auto& gunSet = guns.addComponent<game::WeaponSystemControll>();
  gunSet.WeaponScript = rig.holder;
  gunSet.GunsIndexs = gunHolderPositions(gunFile.guns);
  if (gunFile && gunSet.GunsIndexs.size() != static_cast<size_t>(game::MainMenuManager::kGunCount))
    scene.reportError(engine::content::file(kGunsFile).string() + ": the menu sells " +
                      std::to_string(game::MainMenuManager::kGunCount) + " guns; the file gives " +
                      std::to_string(gunSet.GunsIndexs.size()) + " a shopIndex");

  // The revive controller sits beside the mode controller and renames this object "ReviveAdController" when it
  // wakes.
  engine::GameObject& controller = scene.createObject(survival ? "SurvivalController" : "MissionController");
  game::LevelManager* mission = nullptr;
  game::SurvivalModeManager* waves = nullptr;
  if (survival) {
    waves = &controller.addComponent<game::SurvivalModeManager>();
    waves->Player = *rig.root;
    waves->play = rig.player;
  } else {
    mission = &controller.addComponent<game::LevelManager>();
    mission->Player = *rig.root;
    mission->play = rig.player;
  }
  auto& revive = controller.addComponent<game::ReviveAdController>();
  // The object a death hides and a revive shows again: the guns in hand. The camera stays, so the revive offer
  // and the failed panel sit over the frozen match rather than a black screen.
  revive.fpsMainPlayer = rig.holder->gameObject();
  if (survival) {
    buildSurvivalArena(scene, *waves, *rig.root);
  } else {
    engine::GameObject& logic = scene.createObject("Logic");
    logic.setActive(false);
    mission->Logic = logic;
    buildMissionLevels(scene, *mission);
  }

  game::BulletShop& shop = ammunitionShop(scene);
  if (rig.grenade != nullptr) shop.frageGernade = *rig.grenade;

  engine::UiBuilder ui(scene);
  // Play captures the mouse; the panels and pop-ups that need a cursor free it (Panel::freesPointer).
  engine::GameObject& canvas = ui.canvas({.name = ui_path::leafName(ui_path::kCanvas), .capturesPointer = true});
  engine::GameObject* controls = nullptr;
  engine::GameObject* overlay = nullptr;
  if (survival) {
    const SurvivalUi panels = buildSurvivalUi(ui, canvas, *waves);
    controls = panels.controls;
    overlay = panels.overlay;
  } else {
    const MissionUi panels = buildMissionUi(ui, canvas, *mission, revive);
    controls = panels.controls;
    overlay = panels.overlay;
  }
  buildShopControls(ui, *controls, shop);
  buildCombatHud(ui, *overlay, *rig.effects);
  buildShopOffer(ui, canvas, shop);
  addMissionMarkers(scene, ui, rig.player->gameObject());

  // On-screen controls feed the same keys and axes the keyboard and mouse do.
  overlays::TouchInputDef touch;
  touch.visible = engine::Settings::current().getBool(engine::setting::kTouchControls);
  touch.mouseAsTouch = touch.visible;
  // Shown only with the play controls: never over a pause panel, an end panel or a pop-up's box.
  overlays::createTouchInput(scene, touch).showOnlyWhile(controls);
  // A control bound to a method its class lacks would do nothing when pressed: refuse the scene instead.
  if (const engine::Status bound = ui.status(); !bound) {
    scene.reportError("its controls do not all bind: " + bound.message);
    canvas.setActive(false);
  }
}

}  // namespace app
