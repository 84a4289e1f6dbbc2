// The bot's tactics in small levels of their own, in the real gameplay scene: a hurt player fetches a health pack
// first, two enemies standing together get a grenade, a drum beside an enemy is shot instead of the enemy, the
// objective crate is shot to pieces, an empty gun is reloaded out of the enemy's sight, a path leads up a stair
// to a lookout on a deck, a short-range brute is fought from beyond its reach, and enemies shut in a trap are let
// out once nobody else is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/bot.h"
#include "app/game_app.h"
#include "app/scenes.h"
#include "game/flow/level_manager.h"
#include "game/levels/level_file.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/prefs_keys.h"
#include "game/world/props/explosive_object.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/npc_agent.h"
#include "tests/support/process_state.h"

namespace {

namespace fs = std::filesystem;
using game::LevelManager;

constexpr const char* kBody = "Player/FPSPlayer";

// The frame every level here shares: a walled 40 x 40 yard, the player at its south end.
std::string yard(const std::string& name, const std::string& records) {
  return R"({"records": [
  {"type": "level", "name": ")" +
         name + R"(", "floorSize": [40, 40]},
  {"type": "briefing", "text": "Test."},
  {"type": "playerStart", "position": [0, 0, -15], "yaw": 0},
  {"type": "box", "name": "WallNorth", "centre": [0, 1.5, 20], "size": [40, 3, 0.5]},
  {"type": "box", "name": "WallSouth", "centre": [0, 1.5, -20], "size": [40, 3, 0.5]},
  {"type": "box", "name": "WallEast", "centre": [20, 1.5, 0], "size": [0.5, 3, 40]},
  {"type": "box", "name": "WallWest", "centre": [-20, 1.5, 0], "size": [0.5, 3, 40]})" +
         records + "\n]}";
}

class BotTactics : public ::testing::Test {
 protected:
  BotTactics() {
    qvtest::resetProcessState();
    LevelManager::counting = 0;
    engine::random().reseed(6);
    app::assembleWorld(world, true);
    dir = fs::temp_directory_path() /
          ("qv_tactics_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  ~BotTactics() override {
    game::levels::setLevelFileOverride({});
    network.reset();
    kit::hooks::clear();
    fs::remove_all(dir);
  }

  // Plays `text` as mission 0 with the bot.
  void open(const std::string& text) {
    const fs::path file = dir / "level.json";
    std::ofstream(file) << text;
    const game::levels::LevelParse checked = game::levels::loadLevel(file);
    ASSERT_TRUE(checked) << checked.errors.front();
    game::levels::setLevelFileOverride(file);
    ads::LocalAdNetworkDef def;
    def.viewer = ads::Viewer::Watch;
    def.seed = 9;
    network = std::make_unique<ads::LocalAdNetwork>(world, def);
    ads::useAdSdk(network.get());
    bot = &world.addSystem<app::Bot>();
    engine::Prefs::setInt(game::keys::kGameMode, game::keys::kModeMission);
    app::addAdManager(world);
    world.scenes().loadNow(app::kGameplayScene);
    world.step();
    ASSERT_TRUE(world.scenes().loadError().empty()) << world.scenes().loadError();
  }
  template <class T>
  T& at(const std::string& path) {
    engine::GameObject* go = world.find(path);
    if (go == nullptr) throw std::runtime_error("no active object " + path);
    T* c = go->getComponent<T>();
    if (c == nullptr) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  template <class F>
  bool runUntil(double seconds, F done) {
    const double end = world.time().unscaledTimeAsDouble() + seconds;
    while (world.time().unscaledTimeAsDouble() < end) {
      world.step();
      if (done()) return true;
    }
    return false;
  }
  bool completed() const { return bot->state() == app::BotState::Completed; }

  engine::World world{engine::WorldDef{60}};
  std::unique_ptr<ads::LocalAdNetwork> network;
  app::Bot* bot = nullptr;
  fs::path dir;
};

TEST_F(BotTactics, AHurtPlayerFetchesTheHealthPackBeforeTheEnemy) {
  open(yard("AidYard", R"(,
  {"type": "enemy", "name": "Target", "position": [0, 0, 15]},
  {"type": "healthPack", "name": "Aid", "position": [12, 0.5, -12], "healthToAdd": 40})"));
  auto& player = at<kit::KitPlayer>(kBody);
  ASSERT_TRUE(runUntil(2.0, [&] { return bot->state() == app::BotState::Hunting; }));
  player.applyDamage(60.0f);
  ASSERT_TRUE(runUntil(15.0, [&] { return bot->packsTaken() == 1; })) << app::botStateName(bot->state());
  EXPECT_TRUE(engine::LogSink::contains("bot: healing"));
  EXPECT_FLOAT_EQ(player.hitPoints, 80.0f);
  // Then it goes back to the fight and wins.
  ASSERT_TRUE(runUntil(30.0, [&] { return completed(); }));
}

TEST_F(BotTactics, TwoEnemiesTogetherGetAGrenade) {
  open(yard("Pair", R"(,
  {"type": "enemy", "name": "Left", "position": [-1, 0, 1]},
  {"type": "enemy", "name": "Right", "position": [1, 0, 1.5]})"));
  auto& left = at<kit::KitNpcDamage>("Levels/Pair/Left");
  auto& right = at<kit::KitNpcDamage>("Levels/Pair/Right");
  ASSERT_TRUE(runUntil(6.0, [&] { return bot->grenadesThrown() == 1; })) << app::botStateName(bot->state());
  int thrownAt = 0;
  for (const std::string& line : engine::LogSink::lines())
    thrownAt += line.rfind("bot: grenade at Levels/Pair/", 0) == 0;
  EXPECT_EQ(thrownAt, 1);
  // The blast reaches both (150 at the centre, falling off over 7 m) before a bullet could have.
  ASSERT_TRUE(runUntil(5.0, [&] { return left.hitPoints < 100.0f && right.hitPoints < 100.0f; }));
  ASSERT_TRUE(runUntil(30.0, [&] { return completed(); }));
  EXPECT_GT(at<kit::KitPlayer>(kBody).hitPoints, 0.0f);
}

TEST_F(BotTactics, ADrumBesideAnEnemyIsShotInsteadOfTheEnemy) {
  open(yard("Drum", R"(,
  {"type": "enemy", "name": "Near", "position": [0, 0, 10]},
  {"type": "explosive", "name": "Fuel", "position": [1.5, 0, 10.5], "hitPoints": 20})"));
  auto& near = at<kit::KitNpcDamage>("Levels/Drum/Near");
  auto& fuel = at<game::ExplosiveObject>("Levels/Drum/Fuel");
  ASSERT_TRUE(runUntil(10.0, [&] { return fuel.exploded; }));
  // The blast killed the enemy: the bot's shots went into the drum.
  ASSERT_TRUE(runUntil(1.0, [&] { return near.dead(); }));
  ASSERT_TRUE(runUntil(30.0, [&] { return completed(); }));
}

TEST_F(BotTactics, TheObjectiveCrateIsShotToPiecesOnceTheEnemiesAreDown) {
  open(yard("Crate", R"(,
  {"type": "enemy", "name": "Guard", "position": [-6, 0, 6]},
  {"type": "explosive", "name": "Supplies", "position": [8, 0, 14], "objective": true, "hitPoints": 120})"));
  auto& crate = at<game::ExplosiveObject>("Levels/Crate/Supplies");
  ASSERT_TRUE(runUntil(40.0, [&] { return completed(); })) << app::botStateName(bot->state());
  EXPECT_TRUE(engine::LogSink::contains("bot: destroying"));
  EXPECT_LE(crate.hitPoints, 0.0f);
  EXPECT_EQ(LevelManager::m_instance->m_killed, 1);
}

TEST_F(BotTactics, AnEmptyGunIsReloadedOutOfTheEnemysSight) {
  open(yard("Hide", R"(,
  {"type": "cover", "name": "Wall", "centre": [2, 0.75, -4.5], "size": [4, 1.5, 0.6]},
  {"type": "agent", "name": "Gunner", "position": [0, 0, 12], "faction": 2, "eyeHeight": 1.6, "watcher": true,
   "hitPoints": 400})"));
  ASSERT_TRUE(runUntil(5.0, [&] { return game::WeaponSystemControll::weaponInHand() != nullptr; }));
  kit::KitWeapon& pistol = *game::WeaponSystemControll::weaponInHand();
  ASSERT_TRUE(runUntil(10.0, [&] { return pistol.bulletsLeft == 0; }));
  // While the gun reloads, the bot crouches where the gunner's line to its eye is blocked.
  bool hidden = false;
  ASSERT_TRUE(runUntil(8.0, [&] {
    const kit::KitPlayer& player = at<kit::KitPlayer>(kBody);
    if (!pistol.reloading || bot->state() != app::BotState::Cover || !player.motor()->crouched) return false;
    const glm::vec3 eye =
        at<kit::KitWeaponHolder>(std::string(kBody) + "/CameraPivot/Main Camera/Weapons").transform().position();
    const glm::vec3 from = world.find("Levels/Hide/Gunner")->transform().position() + glm::vec3(0, 1.6f, 0);
    const glm::vec3 d = eye - from;
    engine::RaycastHit hit;
    // Level geometry is on the props layer; the bodies on theirs are left out of the ray.
    hidden = engine::Physics::raycast(from, glm::normalize(d), hit, glm::length(d) - 0.5f,
                                      kit::layerBit(kit::kPropsLayer), engine::QueryTriggers::Ignore);
    return hidden;
  })) << app::botStateName(bot->state());
  EXPECT_GE(bot->coverTaken(), 1);
  EXPECT_TRUE(engine::LogSink::contains("bot: cover"));
}

TEST_F(BotTactics, APathLeadsUpTheStairToAGuardBehindAParapet) {
  open(yard("DeckYard", R"(,
  {"type": "platform", "name": "Deck", "centre": [0, 1.5, 12], "size": [16, 3, 8]},
  {"type": "stairs", "name": "Stair", "start": [-5, 0, 2.75], "direction": "+z"},
  {"type": "cover", "name": "Parapet", "centre": [3, 3.75, 8.4], "size": [9, 1.5, 0.4]},
  {"type": "enemy", "name": "Lookout", "position": [3, 3, 13], "countsForKill": true})"));
  float highest = 0.0f;
  ASSERT_TRUE(runUntil(40.0, [&] {
    highest = std::max(highest, at<kit::KitPlayer>(kBody).transform().position().y);
    return completed();
  })) << app::botStateName(bot->state());
  // The lookout is out of sight from the yard, so the bot climbed (its body's centre stands about 1 m over its
  // feet: more than 2.5 m is half way up the flight or higher).
  EXPECT_GT(highest, 2.5f);
}

TEST_F(BotTactics, AShortRangeEnemyIsFoughtFromBeyondItsReach) {
  // A slow brute with a 10 m shotgun that closes in to 4 m before it fires: the pistol reaches much farther.
  open(yard("BruteYard", R"(,
  {"type": "npcWeapon", "name": "Shotgun", "damage": 40, "range": 10, "inaccuracy": 3},
  {"type": "agent", "name": "Brute", "position": [0, 0, 12], "faction": 2, "eyeHeight": 1.6, "hitPoints": 260,
   "hunter": true, "weapon": "Shotgun", "shootRange": 4, "runSpeed": 2.5})"));
  auto& brute = at<kit::NpcAgent>("Levels/BruteYard/Brute");
  auto& player = at<kit::KitPlayer>(kBody);
  float nearest = 1e9f;
  ASSERT_TRUE(runUntil(40.0, [&] {
    if (!brute.gameObject().getComponent<kit::KitNpcDamage>()->dead()) {
      const glm::vec3 d = brute.transform().position() - player.transform().position();
      nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    return completed();
  })) << app::botStateName(bot->state());
  // The bot backed off as the brute came on, so the shotgun never reached it.
  EXPECT_GT(nearest, 10.0f);
  EXPECT_FLOAT_EQ(player.hitPoints, 100.0f);
}

TEST_F(BotTactics, WithNobodyInTheOpenTheBotLetsATrapsEnemiesOut) {
  // The only enemy is shut in a trap whose release lies off to the side, away from anything else to do.
  open(yard("TrapYard", R"(,
  {"type": "enemy", "name": "Caged", "position": [-12, 0, 14]},
  {"type": "monsterTrap", "name": "Cage", "enemies": "Caged", "releaseCentre": [14, 1, 0], "releaseSize": [3, 2, 3]})"));
  ASSERT_TRUE(runUntil(40.0, [&] { return completed(); })) << app::botStateName(bot->state());
  EXPECT_TRUE(engine::LogSink::contains("bot: releasing"));
  EXPECT_EQ(LevelManager::m_instance->m_killed, 1);
}

}  // namespace
