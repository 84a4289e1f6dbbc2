// The gameplay scene (build index 2): the mission levels, the player with the owned guns, the mission controller
// with every panel bound by name, the revive offer, the gun set and the ammunition shop's controls.
#include <string>
#include <vector>

#include "app/gameplay_levels.h"
#include "app/scenes.h"
#include "game/flow/level_manager.h"
#include "game/flow/menu_helpers.h"
#include "game/flow/prefs_keys.h"
#include "game/monetisation/bullet_shop.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/video_popup.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/world/camera/camera_control.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_source.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_sights.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/kit_weapon_sway.h"
#include "platform/kit/npc/kit_npc_registry.h"
#include "platform/overlays/touch_input.h"

namespace app {
namespace {

using engine::Anchor;
using engine::UiLayout;

constexpr int kPlayerLayer = 11;
constexpr glm::vec4 kPanelColor{0.09f, 0.10f, 0.13f, 0.96f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kAccent{0.85f, 0.45f, 0.10f, 1.0f};
constexpr glm::vec4 kDanger{0.75f, 0.15f, 0.12f, 1.0f};

UiLayout centred(glm::vec2 position, glm::vec2 size) { return UiLayout::at(Anchor::Center, position, size); }

// One weapon of the holder's order.
struct WeaponDef {
  const char* name;
  kit::WeaponKind kind;
  int clip;
  int ammo;
  float damage;
  int pellets;
  float fireRate;
  bool automatic;
  float spread;
  float range;
};

// The holder's weapon order. Position 0 is the knife, always carried; 1..5 are the menu's guns 0..4 (pistol,
// SMG, shotgun, assault rifle, sniper rifle); 6..9 are free for later guns; 10 is the frag grenade.
constexpr int kWeaponSlots = kit::kGrenadePosition + 1;
const std::vector<int32_t> kGunsIndexs{1, 2, 3, 4, 5};
const WeaponDef kKnife{"Knife", kit::WeaponKind::Melee, 1, 0, 50.0f, 1, 1.5f, false, 0.0f, 1.6f};
const WeaponDef kGuns[] = {
    {"Pistol", kit::WeaponKind::Hitscan, 12, 48, 20.0f, 1, 4.0f, false, 0.6f, 120.0f},
    {"SMG", kit::WeaponKind::Hitscan, 30, 120, 14.0f, 1, 12.0f, true, 1.2f, 100.0f},
    {"Shotgun", kit::WeaponKind::Hitscan, 6, 24, 12.0f, 8, 1.2f, false, 4.0f, 40.0f},
    {"AssaultRifle", kit::WeaponKind::Hitscan, 30, 90, 25.0f, 1, 9.0f, true, 0.8f, 200.0f},
    {"Sniper", kit::WeaponKind::Hitscan, 5, 20, 100.0f, 1, 0.8f, false, 0.05f, 400.0f},
};
const WeaponDef kFragGrenade{"FragGrenade", kit::WeaponKind::Thrown, 1, 3, 150.0f, 1, 1.0f, false, 0.0f, 0.0f};

kit::KitWeapon& addWeapon(engine::Scene& scene, kit::KitWeaponHolder& holder, int position, const WeaponDef& def) {
  engine::GameObject& go = scene.createObject(def.name, &holder.gameObject());
  go.setActive(false);  // only the weapon in hand is active
  auto& w = go.addComponent<kit::KitWeapon>();
  w.kind = def.kind;
  w.bulletsPerClip = def.clip;
  w.bulletsLeft = def.clip;
  w.ammo = def.ammo;
  w.damage = def.damage;
  w.meleeDamage = def.damage;
  w.blastDamage = def.damage;
  w.projectileCount = def.pellets;
  w.fireRate = def.fireRate;
  w.automatic = def.automatic;
  w.spread = def.spread;
  w.range = def.range > 0.0f ? def.range : w.range;
  w.canZoom = def.kind == kit::WeaponKind::Hitscan;
  if (def.kind == kit::WeaponKind::Hitscan) w.fireSound = engine::audio::synthGunshot({});
  engine::GameObject& model = scene.createObject("Model", &go);
  model.transform().setLocalPosition({0.2f, -0.2f, 0.65f});  // beyond the near clip plane
  model.transform().setLocalScale({0.05f, 0.08f, 0.32f});
  model.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4{0.15f, 0.15f, 0.17f, 1.0f});
  holder.weaponOrder[static_cast<size_t>(position)] = go;
  return w;
}

struct PlayerRig {
  engine::GameObject* root = nullptr;
  kit::KitPlayer* player = nullptr;
  kit::KitWeaponHolder* holder = nullptr;
  engine::GameObject* grenade = nullptr;
};

// Player (the container, switched on by the mission controller at the level's start point)
//   FPSPlayer (the body: KitPlayer, KitPlayerMotor, KitInput, KitSights; tag "Player", layer 11)
//     CameraPivot (KitMouseLook, KitCameraAnims)
//       Main Camera (Camera, AudioListener, Animator, CameraControl; tag "MainCamera")
//         Weapons (KitWeaponHolder, KitWeaponSway) with the weapon order's objects
PlayerRig buildPlayer(engine::Scene& scene) {
  PlayerRig rig;
  engine::GameObject& root = scene.createObject("Player");
  root.setActive(false);
  rig.root = &root;

  engine::GameObject& body = scene.createObject("FPSPlayer", &root);
  body.setLayer(kPlayerLayer);
  body.tag = "Player";
  body.transform().setLocalPosition({0.0f, 1.05f, 0.0f});
  auto& input = body.addComponent<kit::KitInput>();
  body.addComponent<kit::KitPlayerMotor>();
  auto& player = body.addComponent<kit::KitPlayer>();
  body.addComponent<kit::KitSights>();
  rig.player = &player;

  engine::GameObject& pivot = scene.createObject("CameraPivot", &body);
  pivot.transform().setLocalPosition({0.0f, 0.7f, 0.0f});
  pivot.addComponent<kit::KitMouseLook>().input = input;
  pivot.addComponent<kit::KitCameraAnims>();

  engine::GameObject& camera = scene.createObject("Main Camera", &pivot);
  camera.tag = "MainCamera";
  camera.addComponent<engine::Camera>();
  camera.addComponent<engine::AudioListener>();
  camera.addComponent<engine::Animator>();  // the camera's own animations (none yet)
  camera.addComponent<game::CameraControl>().playerObj = body;

  // The holder sits at the eye, so shots leave from the view; the gun models hang below and to the right.
  engine::GameObject& weapons = scene.createObject("Weapons", &camera);
  auto& holder = weapons.addComponent<kit::KitWeaponHolder>();
  holder.player = player;
  weapons.addComponent<kit::KitWeaponSway>();
  weapons.addComponent<engine::AudioSource>().playOnAwake = false;
  holder.weaponOrder.resize(kWeaponSlots);
  addWeapon(scene, holder, 0, kKnife).haveWeapon = true;
  for (size_t i = 0; i < kGunsIndexs.size(); ++i) addWeapon(scene, holder, kGunsIndexs[i], kGuns[i]);
  rig.grenade = &addWeapon(scene, holder, kit::kGrenadePosition, kFragGrenade).gameObject();
  rig.holder = &holder;

  player.weaponObj = weapons;
  player.cameraPivot = pivot;
  return rig;
}

engine::AudioSource& panelSound(engine::GameObject& panel, float frequency, float seconds, const char* name) {
  auto& sound = panel.addComponent<engine::AudioSource>();
  sound.playOnAwake = false;  // panels are switched on and off; the controller plays these itself
  engine::audio::ToneDef tone;
  tone.frequency = frequency;
  tone.seconds = seconds;
  tone.amplitude = 0.4f;
  tone.name = name;
  sound.clip = engine::audio::synthTone(tone);
  return sound;
}

// A switched-off pop-up: a shade over the screen (it stops presses to what lies under it) and a box in the middle.
struct Popup {
  engine::GameObject& shade;
  engine::GameObject& box;
};

Popup popup(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name, const std::string& heading,
            const std::string& body) {
  engine::GameObject& shade = ui.panel(parent, {.name = name, .background = kShade, .active = false});
  engine::GameObject& box =
      ui.panel(shade, {.name = "Box", .layout = centred({0, 0}, {640, 320}), .background = kPanelColor});
  ui.text(box, {.name = "Title", .layout = centred({0, -110}, {600, 56}), .text = heading, .fontSize = 40});
  ui.text(box, {.name = "Text", .layout = centred({0, -30}, {580, 80}), .text = body, .fontSize = 24});
  return {shade, box};
}

engine::GameObject& videoResultPopup(engine::Scene& scene);

// The panels and texts of the mission controller, in LevelPanels order, plus its pop-ups. The hierarchy order
// is the drawing order: the end backdrop lies under the end panels.
void buildMissionUi(engine::UiBuilder& ui, engine::GameObject& canvas, game::LevelManager& mission,
                    game::ReviveAdController& revive, game::BulletShop& shop) {
  const UiLayout kEndBox = centred({0, 40}, {760, 520});
  engine::GameObject& panels = ui.panel(canvas, {.name = "Panels"});
  engine::GameObject& backdrop = ui.panel(panels, {.name = "EndBackdrop", .background = kShade, .active = false});
  engine::GameObject& playPanel = ui.panel(panels, {.name = "Play"});
  engine::GameObject& overlay = ui.panel(panels, {.name = "Overlay"});
  engine::GameObject& controls = ui.panel(panels, {.name = "Controls"});
  engine::GameObject& pause =
      ui.panel(panels, {.name = "Pause", .layout = kEndBox, .background = kPanelColor, .active = false});
  engine::GameObject& failed =
      ui.panel(panels, {.name = "Failed", .layout = kEndBox, .background = kPanelColor, .active = false});
  engine::GameObject& completed =
      ui.panel(panels, {.name = "Completed", .layout = kEndBox, .background = kPanelColor, .active = false});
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
  panelSound(playPanel, 70.0f, 1.2f, "low-health");

  // 5: the crosshair; the hurt sound.
  ui.text(overlay, {.name = "Crosshair", .layout = centred({0, 0}, {40, 40}), .text = "+", .fontSize = 32});
  panelSound(overlay, 240.0f, 0.4f, "hurt");

  // 6: pause, free coins and the shop's controls.
  ui.button(controls,
            {.name = "PauseBtn", .layout = UiLayout::at(Anchor::TopRight, {-20, 20}, {90, 60}), .label = "II"}, mission,
            "PausedBtnFun");
  ui.button(controls,
            {.name = "FreeCoinsBtn",
             .layout = UiLayout::at(Anchor::TopRight, {-130, 20}, {200, 60}),
             .label = "FREE COINS",
             .color = kAccent,
             .fontSize = 20},
            mission, "FreeCoinsAdBtnFun");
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
  engine::Button& reload = ui.button(
      controls,
      {.name = "ReloadBtn", .layout = UiLayout::at(Anchor::BottomRight, {-20, -80}, {220, 60}), .label = "RELOAD 100"},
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
  const Popup rate = popup(ui, canvas, "RateUs", "ENJOYING QUORVANE?", "Rate us on the store.");
  auto& closer = rate.shade.addComponent<game::CloseIT>();
  ui.button(rate.box,
            {.name = "RateBtn", .layout = centred({-150, 100}, {260, 64}), .label = "RATE US", .color = kAccent},
            mission, "RateUs");
  engine::Button& close =
      ui.button(rate.box, {.name = "CloseBtn", .layout = centred({150, 100}, {260, 64}), .label = "LATER"}, mission,
                "ratePanelClose");
  ui.bindClick(close, closer, "Close");
  mission.RateUsPanel = rate.shade;

  const Popup offer = popup(ui, canvas, "Revive", "YOU DIED", "Watch a video to fight on.");
  ui.button(
      offer.box,
      {.name = "WatchBtn", .layout = centred({-150, 100}, {260, 64}), .label = "REVIVE (VIDEO)", .color = kAccent},
      revive, "Adbutton");
  ui.button(offer.box, {.name = "NoThanksBtn", .layout = centred({150, 100}, {260, 64}), .label = "NO THANKS"}, mission,
            "LevelFailedFun");
  mission.RevivePanel = offer.shade;

  mission.FreeCoinButton = videoResultPopup(canvas.scene());

  const Popup ammo = popup(ui, canvas, "ReloadShop", "NOT ENOUGH CASH", "Watch a video for 60 rounds and 100 coins.");
  ui.button(ammo.box,
            {.name = "WatchBtn", .layout = centred({-150, 100}, {260, 64}), .label = "WATCH VIDEO", .color = kAccent},
            shop, "Adbutton");
  ui.button(ammo.box, {.name = "BackBtn", .layout = centred({150, 100}, {260, 64}), .label = "BACK"}, shop, "backBtn");
  shop.reloadTheGun = ammo.shade;
}

// The video result popup is the free-coins offer: switching it on asks for a "freeCoin" video and the ad
// manager writes the outcome into it. It survives scene loads once it has first been shown, so a later
// gameplay scene reuses it; until then each scene builds it (switched off) on its own canvas.
engine::GameObject& videoResultPopup(engine::Scene& scene) {
  if (auto* existing = scene.world().findObjectOfType<game::videoPopup>(true)) return existing->gameObject();
  engine::UiBuilder ui(scene);
  engine::GameObject& root = ui.canvas({.name = "VideoPopup", .sortOrder = 50});
  root.setActive(false);
  engine::GameObject& shade = ui.panel(root, {.name = "Shade", .background = kShade});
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

// The shop survives scene loads: the first gameplay scene creates it, later ones point it at their own widgets.
game::BulletShop& ammunitionShop(engine::Scene& scene) {
  if (auto* existing = scene.world().findObjectOfType<game::BulletShop>(true)) return *existing;
  return scene.createObject("BulletShop").addComponent<game::BulletShop>();
}

}  // namespace

void buildGameplay(engine::Scene& scene) {
  // The mode comes from the menu through the saved progress.
  const int mode = engine::Prefs::getInt(game::keys::kGameMode);
  if (mode == game::keys::kModeSurvival) {
    engine::logWarning("GameMode 2: survival mode is not available in this build; the gameplay scene runs a mission");
  } else if (mode != 0 && mode != game::keys::kModeMission) {
    engine::logWarning("GameMode " + std::to_string(mode) + " is not a known mode; the gameplay scene runs a mission");
  }

  engine::GameObject& light = scene.createObject("Directional Light");
  light.transform().setRotation(engine::math::euler(50.0f, -30.0f, 0.0f));
  light.addComponent<engine::Light>();
  scene.createObject(std::string(kit::KitNpcRegistry::kObjectName)).addComponent<kit::KitNpcRegistry>();

  const PlayerRig rig = buildPlayer(scene);

  engine::GameObject& guns = scene.createObject("WeaponSystem");
  auto& gunSet = guns.addComponent<game::WeaponSystemControll>();
  gunSet.WeaponScript = rig.holder;
  gunSet.GunsIndexs = kGunsIndexs;

  // The revive controller renames this object "ReviveAdController" when it wakes.
  engine::GameObject& controller = scene.createObject("MissionController");
  auto& mission = controller.addComponent<game::LevelManager>();
  auto& revive = controller.addComponent<game::ReviveAdController>();
  revive.fpsMainPlayer = *rig.root;
  mission.Player = *rig.root;
  mission.play = rig.player;
  engine::GameObject& logic = scene.createObject("Logic");
  logic.setActive(false);
  mission.Logic = logic;

  engine::GameObject& levels = scene.createObject("Levels");
  std::vector<const MissionLevelDesc*> levelDescs;
  for (const MissionLevelDesc& desc : missionLevels()) {
    if (const std::string err = checkMissionLevel(desc); !err.empty()) {
      scene.reportError(err);
      continue;
    }
    mission.m_levels.push_back(buildMissionLevel(levels, desc, mission));
    mission.Missions.push_back(desc.briefing);
    levelDescs.push_back(&desc);
  }

  // The levels are switched off while the scene is built, so their colliders are not in the navigation bake:
  // the level that will be played gives its floor and walls as bake input instead.
  if (!mission.m_levels.empty()) {
    const int played = mission.clampLevel(engine::Prefs::getInt(game::keys::kSelectedLevel));
    auto& source = scene.createObject("Navigation").addComponent<engine::NavMeshSource>();
    addNavigationGeometry(*levelDescs[static_cast<size_t>(played)], source.geometry);
  }

  game::BulletShop& shop = ammunitionShop(scene);
  shop.frageGernade = *rig.grenade;

  engine::UiBuilder ui(scene);
  engine::GameObject& canvas = ui.canvas();
  buildMissionUi(ui, canvas, mission, revive, shop);

  // On-screen controls feed the same keys and axes the keyboard and mouse do.
  overlays::TouchInputDef touch;
  touch.visible = engine::Settings::current().getBool(engine::setting::kTouchControls);
  touch.mouseAsTouch = touch.visible;
  overlays::createTouchInput(scene, touch);
  // A control bound to a method its class lacks would do nothing when pressed: refuse the scene instead.
  if (const engine::Status bound = ui.status(); !bound) {
    scene.reportError("its controls do not all bind: " + bound.message);
    canvas.setActive(false);
  }
}

}  // namespace app
