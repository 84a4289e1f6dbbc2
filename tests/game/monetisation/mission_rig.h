// A small mission scene built in code with the standard systems: a floor, the player with a weapon holder of
// eleven weapons, the gun set, the mission controller with the revive controller beside it, its seven panels,
// texts, health bar and pop-ups, and a few levels with enemy bodies whose death events count the kills. The
// ammunition shop and, on request, the ad manager on the local ad network live in the persistent scene.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/level_manager.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/bullet_shop.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_sights.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "tests/support/process_state.h"

namespace qvmission {

struct LevelSetup {
  int enemies = 1;
  bool objectiveMet = true;  // the record's Objective_Completed at start
};

// Holder positions of the menu guns 0..4: deliberately not in menu order.
inline const std::vector<int32_t> kGunsIndexs{3, 0, 5, 1, 7};
inline constexpr int kWeaponCount = 11;  // 0..9 guns, 10 the frag grenade

class MissionRig : public ::testing::Test {
 protected:
  MissionRig() {
    qvtest::resetProcessState();
    engine::addStandardSystems(world);
    world.scenes().registerScene(1, {"MainMenu", [](engine::Scene& s) { s.createObject("MenuRoot"); }});
    world.scenes().registerScene(2, {"Gameplay", [this](engine::Scene& s) { build(s); }});
    // Process-wide objects, made before any scene so they land in the persistent scene.
    engine::GameObject& shopRoot = world.createObject("Shop");
    shop = &shopRoot.addComponent<game::BulletShop>();
  }
  ~MissionRig() override {
    ads::useAdSdk(nullptr);
    kit::hooks::clear();
  }

  // The ad manager on the local ad network, in the persistent scene; call before open().
  void withAds(ads::Viewer viewer) {
    ads::LocalAdNetworkDef d;
    d.loadDelaySeconds = 0.5;
    d.videoSeconds = 5.0;
    d.interstitialSeconds = 3.0;
    d.viewer = viewer;
    d.seed = 3;
    net = std::make_unique<ads::LocalAdNetwork>(world, d);
    ads::useAdSdk(net.get());
    world.createObject("Ads").addComponent<game::AdMediationManager>();
  }

  // Loads the mission scene and runs its first frame (the controllers start).
  void open() {
    world.scenes().loadNow(2);
    world.step();
  }
  // Replaces the scene as Next and Retry do, and runs the new scene's first frame.
  void reloadLoaded() {
    world.step();  // the requested load completes at this frame's start
    world.step();
  }

  void seconds(double s) { world.runSeconds(s); }
  double now() const { return world.time().timeAsDouble(); }
  // Steps frames until `done` holds or `limit` seconds of unscaled time have passed; the time it took.
  double until(const std::function<bool()>& done, double limit = 20.0) {
    const double start = world.time().unscaledTimeAsDouble();
    while (!done() && world.time().unscaledTimeAsDouble() - start < limit) world.step();
    return world.time().unscaledTimeAsDouble() - start;
  }

  bool shown(engine::GameObject* go) const { return go != nullptr && go->activeSelf(); }
  bool panel(int i) const { return shown(lm->LevelPanels[static_cast<size_t>(i)].get()); }
  // Which of the seven panels are switched on, as a string of 0 and 1 in LevelPanels order.
  std::string panels() const {
    std::string s;
    for (int i = 0; i < game::LevelManager::kPanelCount; ++i) s += panel(i) ? '1' : '0';
    return s;
  }
  int cash() const { return engine::Prefs::getInt(game::keys::kTotalCash); }
  void kill(int level, int enemy) {
    enemies[static_cast<size_t>(level)][static_cast<size_t>(enemy)]->ApplyDamage(1000.0f);
  }
  kit::KitWeapon& weapon(int position) const { return *holder->weaponAt(position); }

  // --- what the test asks for before open() ---
  std::vector<LevelSetup> levels{{1, true}};

  // --- the scene, refreshed on every build ---
  engine::World world{engine::WorldDef{40}};
  std::unique_ptr<ads::LocalAdNetwork> net;
  game::BulletShop* shop = nullptr;
  game::LevelManager* lm = nullptr;
  game::ReviveAdController* revive = nullptr;
  game::WeaponSystemControll* guns = nullptr;
  engine::GameObject* playerRoot = nullptr;
  kit::KitPlayer* player = nullptr;
  kit::KitInput* input = nullptr;
  kit::KitWeaponHolder* holder = nullptr;
  engine::AudioSource* hurtSound = nullptr;
  engine::AudioSource* lowHealthSound = nullptr;
  std::vector<std::vector<kit::KitNpcDamage*>> enemies;
  std::vector<engine::GameObject*> levelObjects;
  int builds = 0;

 private:
  engine::Text& text(engine::Scene& s, engine::GameObject& parent, const std::string& name) {
    return s.createObject(name, &parent).addComponent<engine::Text>();
  }
  engine::GameObject& hidden(engine::Scene& s, const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject& go = s.createObject(name, parent);
    go.setActive(false);
    return go;
  }
  engine::AudioSource& sound(engine::GameObject& go) {
    auto& src = go.addComponent<engine::AudioSource>();
    src.playOnAwake = false;
    engine::audio::ToneDef tone;
    tone.seconds = 10.0f;
    src.clip = engine::audio::synthTone(tone);
    return src;
  }

  void build(engine::Scene& s) {
    ++builds;
    engine::GameObject& floor = s.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>(glm::vec3(40, 1, 40));  // small: the navigation bake is quick

    playerRoot = &hidden(s, "Player");
    engine::GameObject& body = s.createObject("Body", playerRoot);
    body.setLayer(11);
    body.tag = "Player";
    body.transform().setLocalPosition({0, 1.05f, 0});
    input = &body.addComponent<kit::KitInput>();
    input->useScript();
    body.addComponent<kit::KitPlayerMotor>();
    player = &body.addComponent<kit::KitPlayer>();
    body.addComponent<kit::KitSights>();
    engine::GameObject& pivot = s.createObject("Pivot", &body);
    pivot.transform().setLocalPosition({0, 0.7f, 0});
    pivot.addComponent<kit::KitMouseLook>().input = input;
    pivot.addComponent<kit::KitCameraAnims>();
    engine::GameObject& weapons = s.createObject("Weapons", &pivot);
    holder = &weapons.addComponent<kit::KitWeaponHolder>();
    holder->player = player;
    player->weaponObj = weapons;
    player->cameraPivot = pivot;
    holder->weaponOrder.resize(kWeaponCount);
    for (int i = 0; i < kWeaponCount; ++i) {
      engine::GameObject& w = s.createObject("Weapon" + std::to_string(i), &weapons);
      auto& kw = w.addComponent<kit::KitWeapon>();
      if (i == kit::kGrenadePosition) {
        kw.kind = kit::WeaponKind::Thrown;
        kw.ammo = 3;
      }
      holder->weaponOrder[static_cast<size_t>(i)] = w;
    }

    engine::GameObject& gunSet = s.createObject("Guns");
    guns = &gunSet.addComponent<game::WeaponSystemControll>();
    guns->WeaponScript = holder;
    guns->GunsIndexs = kGunsIndexs;

    engine::GameObject& controller = s.createObject("Controller");
    lm = &controller.addComponent<game::LevelManager>();
    revive = &controller.addComponent<game::ReviveAdController>();
    revive->fpsMainPlayer = *playerRoot;
    lm->Player = *playerRoot;
    lm->play = player;

    // Panels in LevelPanels order; 3, 5 and 6 are up while playing.
    engine::GameObject& panelRoot = s.createObject("Panels");
    const char* names[] = {"Pause", "Failed", "Completed", "Play", "EndBackdrop", "Overlay", "Controls"};
    for (int i = 0; i < game::LevelManager::kPanelCount; ++i) {
      engine::GameObject& p = s.createObject(names[i], &panelRoot);
      p.setActive(i == 3 || i == 5 || i == 6);
      lm->LevelPanels.emplace_back(p);
    }
    lowHealthSound = &sound(*lm->LevelPanels[3]);
    hurtSound = &sound(*lm->LevelPanels[5]);

    engine::GameObject& hud = s.createObject("HUD");
    lm->TimerText = text(s, hud, "Timer");
    lm->TotalTime = text(s, hud, "TotalTime");
    lm->Killed = text(s, hud, "Killed");
    lm->Killed2 = text(s, hud, "Killed2");
    lm->TotalCash = text(s, hud, "TotalCash");
    lm->bulletTxt = text(s, hud, "Bullets");
    auto& health = s.createObject("Health", &hud).addComponent<engine::Slider>();
    health.setRange(0, 100);
    lm->Health = health;
    engine::GameObject& statement = s.createObject("MissionStatement", &hud);
    lm->MissionStatement = statement;
    lm->MissionText = text(s, statement, "MissionText");
    lm->Logic = hidden(s, "Logic");
    lm->RateUsPanel = hidden(s, "RateUs");
    lm->RevivePanel = hidden(s, "Revive");
    lm->FreeCoinButton = hidden(s, "FreeCoins");

    shop->reloadButton = hidden(s, "ReloadBtn", &hud);
    shop->totalCashText = text(s, hud, "Cash");
    engine::Text& spent = text(s, hud, "CashSpent");
    spent.gameObject().setActive(false);
    shop->totalCashTextAni = spent;
    shop->gernadeText = text(s, hud, "Grenades");
    shop->gernadeAnim = hidden(s, "GrenadeAnim", &hud);
    shop->frageGernade = *holder->weaponOrder[kit::kGrenadePosition];
    shop->reloadTheGun = hidden(s, "ReloadShop");

    enemies.clear();
    levelObjects.clear();
    for (size_t i = 0; i < levels.size(); ++i) {
      engine::GameObject& level = hidden(s, "Level" + std::to_string(i));
      engine::GameObject& start = s.createObject("Start", &level);
      start.transform().setLocalPosition({2.0f * static_cast<float>(i), 0, 0});
      std::vector<kit::KitNpcDamage*> bodies;
      for (int e = 0; e < levels[i].enemies; ++e) {
        engine::GameObject& enemy = s.createObject("Enemy" + std::to_string(e), &level);
        enemy.transform().setLocalPosition({2.0f * static_cast<float>(i) + static_cast<float>(e), 0.9f, 10});
        auto& dmg = enemy.addComponent<kit::KitNpcDamage>();
        EXPECT_TRUE(dmg.deathEvent.bind(*lm, "EnemyKilled").ok);
        bodies.push_back(&dmg);
      }
      enemies.push_back(bodies);
      levelObjects.push_back(&level);
      game::Level record;
      record.No_of_Enemies = levels[i].enemies;
      record.Objective_Completed = levels[i].objectiveMet;
      record.Level_Object = level;
      record.Player_Postion = start;
      lm->m_levels.push_back(record);
      lm->Missions.push_back("Briefing " + std::to_string(i));
    }
  }
};

}  // namespace qvmission
