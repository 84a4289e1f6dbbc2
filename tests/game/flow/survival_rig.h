// A small survival scene built in code with the standard systems: a floor, the player rig, a vehicle on a square
// route, six spawn points, an enemy template (a body with the kit's damage receiver and agent base), the survival
// controller with the revive controller beside it, its six panels, texts, health bar and revive panel. The
// ammunition shop and, on request, the ad manager on the local ad network live in the persistent scene.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/car.h"
#include "game/flow/survival_mode_manager.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/npc_agent.h"
#include "tests/support/process_state.h"

namespace qvsurvival {

// Spawn points 0..5 on a ring of 12 m; a seventh that the controller never uses.
inline std::vector<glm::vec3> spawnPoints() {
  std::vector<glm::vec3> out;
  for (int i = 0; i < 7; ++i) {
    const float a = glm::radians(60.0f * static_cast<float>(i));
    out.push_back({12.0f * std::sin(a), 0.0f, 12.0f * std::cos(a)});
  }
  out.back() = {0.0f, 0.0f, 25.0f};
  return out;
}

class SurvivalRig : public ::testing::Test {
 protected:
  SurvivalRig() {
    qvtest::resetProcessState();
    engine::addStandardSystems(world);
    world.scenes().registerScene(1, {"MainMenu", [](engine::Scene& s) { s.createObject("MenuRoot"); }});
    world.scenes().registerScene(2, {"Gameplay", [this](engine::Scene& s) { build(s); }});
  }
  ~SurvivalRig() override {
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

  // Loads the survival scene and runs its first frame (the controller starts).
  void open() {
    world.scenes().loadNow(2);
    world.step();
  }
  void seconds(double s) { world.runSeconds(s); }
  void frames(int n) { world.runFrames(n); }
  double now() const { return world.time().timeAsDouble(); }
  double until(const std::function<bool()>& done, double limit = 20.0) {
    const double start = world.time().unscaledTimeAsDouble();
    while (!done() && world.time().unscaledTimeAsDouble() - start < limit) world.step();
    return world.time().unscaledTimeAsDouble() - start;
  }

  bool panel(int i) const {
    const engine::GameObject* p = sm->LevelPanels[static_cast<size_t>(i)].get();
    return p != nullptr && p->activeSelf();
  }
  // Which of the six panels are switched on, as 0 and 1 in LevelPanels order.
  std::string panels() const {
    std::string s;
    for (int i = 0; i < game::SurvivalModeManager::kPanelCount; ++i) s += panel(i) ? '1' : '0';
    return s;
  }
  int cash() const { return engine::Prefs::getInt(game::keys::kTotalCash); }

  // The spawned enemies still alive, in spawn order.
  std::vector<kit::KitNpcDamage*> alive() {
    std::vector<kit::KitNpcDamage*> out;
    for (auto& r : spawned)
      if (kit::KitNpcDamage* d = r.get(); d != nullptr && !d->dead()) out.push_back(d);
    return out;
  }
  int spawnedCount() const { return static_cast<int>(spawned.size()); }
  void killAll() {
    for (kit::KitNpcDamage* d : alive()) d->Die();
  }

  // --- what the test asks for before open() ---
  std::vector<int> waves{3, 5, 8, 10};

  // --- the scene, refreshed on every build ---
  engine::World world{engine::WorldDef{40}};
  std::unique_ptr<ads::LocalAdNetwork> net;
  game::SurvivalModeManager* sm = nullptr;
  game::ReviveAdController* revive = nullptr;
  game::Car* car = nullptr;
  engine::GameObject* playerRoot = nullptr;
  engine::GameObject* freeCoins = nullptr;
  kit::KitPlayer* player = nullptr;
  kit::KitPlayerMotor* motor = nullptr;
  kit::KitWeaponHolder* holder = nullptr;
  std::vector<engine::Ref<kit::KitNpcDamage>> spawned;  // every enemy the template made, in order
  std::vector<double> spawnTimes;
  std::vector<int> spawnWave;  // the wave reached when each enemy was made

 private:
  engine::Text& text(engine::Scene& s, engine::GameObject& parent, const std::string& name) {
    return s.createObject(name, &parent).addComponent<engine::Text>();
  }
  engine::GameObject& hidden(engine::Scene& s, const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject& go = s.createObject(name, parent);
    go.setActive(false);
    return go;
  }

  void build(engine::Scene& s) {
    spawned.clear();
    spawnTimes.clear();
    spawnWave.clear();
    engine::GameObject& floor = s.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>(glm::vec3(60, 1, 60));

    engine::GameObject& carObject = s.createObject("Car");
    carObject.addComponent<engine::Rigidbody>(1000.0f, true);
    engine::GameObject& deck = s.createObject("Deck", &carObject);
    deck.transform().setLocalPosition({0, 1.5f, 0});
    deck.addComponent<engine::BoxCollider>(glm::vec3(2.4f, 3.0f, 4.0f));
    car = &carObject.addComponent<game::Car>();
    car->route = {{-8, 0, -8}, {8, 0, -8}, {8, 0, 8}, {-8, 0, 8}};
    car->speed = 3.0f;

    playerRoot = &s.createObject("Player");
    playerRoot->transform().setPosition({-8, 3, -8});
    engine::GameObject& body = s.createObject("Body", playerRoot);
    body.setLayer(kit::kPlayerLayer);
    body.tag = "Player";
    body.transform().setLocalPosition({0, 1.05f, 0});
    body.addComponent<kit::KitInput>().useScript();
    motor = &body.addComponent<kit::KitPlayerMotor>();
    player = &body.addComponent<kit::KitPlayer>();
    engine::GameObject& pivot = s.createObject("Pivot", &body);
    pivot.transform().setLocalPosition({0, 0.7f, 0});
    engine::GameObject& weapons = s.createObject("Weapons", &pivot);
    holder = &weapons.addComponent<kit::KitWeaponHolder>();
    holder->player = player;
    player->weaponObj = weapons;
    player->cameraPivot = pivot;
    engine::GameObject& gun = s.createObject("Gun", &weapons);
    gun.addComponent<kit::KitWeapon>();
    holder->weaponOrder = {gun};
    auto& guns = s.createObject("Guns").addComponent<game::WeaponSystemControll>();
    guns.WeaponScript = holder;
    guns.GunsIndexs = {0};

    engine::GameObject& controller = s.createObject("Controller");
    sm = &controller.addComponent<game::SurvivalModeManager>();
    revive = &controller.addComponent<game::ReviveAdController>();
    revive->fpsMainPlayer = *playerRoot;
    sm->Player = *playerRoot;
    sm->Car = carObject;
    sm->play = player;
    sm->WayNumbering = waves;
    for (const glm::vec3& p : spawnPoints()) {
      engine::GameObject& point = s.createObject("SpawnPoint", &floor);
      point.transform().setPosition(p);
      sm->GenerationPoints.emplace_back(point.transform());
    }
    sm->EnemyTemplates.push_back({"Enemy", [this](engine::GameObject& go) {
                                    go.setLayer(kit::kNpcLayer);
                                    go.addComponent<engine::Rigidbody>(80.0f, true);
                                    go.addComponent<engine::CapsuleCollider>(0.4f, 1.8f);
                                    auto& damage = go.addComponent<kit::KitNpcDamage>();
                                    damage.bodyLifetime = 0.5f;
                                    go.addComponent<kit::NpcAgent>().standWatch = true;
                                    spawned.emplace_back(damage);
                                    spawnTimes.push_back(world.time().timeAsDouble());
                                    spawnWave.push_back(sm->m_wavesStarted);
                                  }});

    // Panels in LevelPanels order; 3 and 5 are up while playing.
    engine::GameObject& panelRoot = s.createObject("Panels");
    const char* names[] = {"Pause", "Failed", "Completed", "Play", "EndBackdrop", "Overlay"};
    for (int i = 0; i < game::SurvivalModeManager::kPanelCount; ++i) {
      engine::GameObject& p = s.createObject(names[i], &panelRoot);
      p.setActive(i == 3 || i == 5);
      sm->LevelPanels.emplace_back(p);
    }
    engine::GameObject& hud = s.createObject("HUD");
    sm->TimerText = text(s, hud, "Timer");
    sm->TotalTime = text(s, hud, "TotalTime");
    sm->Killed = text(s, hud, "Killed");
    sm->Killed2 = text(s, hud, "Killed2");
    sm->TotalCash = text(s, hud, "TotalCash");
    sm->WaveText = text(s, hud, "Wave");
    auto& health = s.createObject("Health", &hud).addComponent<engine::Slider>();
    health.setRange(0, 100);
    sm->Health = health;
    sm->RevivePanel = hidden(s, "Revive");
    freeCoins = &hidden(s, "FreeCoins");
    sm->FreeCoinButton = *freeCoins;
  }
};

}  // namespace qvsurvival
