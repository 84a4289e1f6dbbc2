// The bot of `quorvane play --headless --bot`: mission 0 played to the completed panel by the real executable on
// more than one seed, a seeded run that repeats, the way in from the boot scene; and in process, the revive offer
// answered through the video button for a watched and an unfinished video, and no win without the player's input.
#include <gtest/gtest.h>

#include "tests/support/run_quorvane.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "app/bot.h"
#include "app/game_app.h"
#include "app/scenes.h"
#include "game/ai/ai.h"
#include "game/flow/level_manager.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/text.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "tests/support/process_state.h"

namespace {

using qvtest::Output;
using qvtest::runQuorvane;
using qvtest::widget;

using engine::LogSink;
using engine::Prefs;
using game::LevelManager;
namespace keys = game::keys;

int count(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

struct BotCli : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv_bot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A fresh store per run, so every run starts with no cash and only mission 0 unlocked.
  nlohmann::json play(const std::string& args, const std::string& name) {
    const std::filesystem::path data = dir / (name + "-data");
    const std::filesystem::path report = dir / (name + ".json");
    const qvtest::Run r =
        qvtest::runWithReport("play --headless --bot " + args + " --data-dir " + data.string(), report);
    EXPECT_EQ(r.out.code, 0) << r.out.text;
    return r.report;
  }
};

// What a won match of mission 0 leaves in the report.
void expectMissionZeroWon(const nlohmann::json& r, const std::string& label) {
  SCOPED_TRACE(label);
  const std::vector<std::string> log = r["log"].get<std::vector<std::string>>();
  EXPECT_EQ(count(log, "Complete lvl"), 1);
  EXPECT_EQ(count(log, "bot: completed"), 1);
  EXPECT_EQ(count(log, "bot: failed"), 0);
  // It hunted each guard in turn, then went for the supplies.
  for (const char* enemy : {"Enemy0", "Enemy1", "Enemy2"})
    EXPECT_EQ(count(log, std::string("bot: target Levels/Mission0/") + enemy), 1) << enemy;
  EXPECT_EQ(count(log, "bot: objective"), 1);
  // Three guards of 100 hit points take at least 15 pistol hits: more than a clip, so at least one reload.
  int shots = 0, pulls = 0, reloads = 0, videos = -1;
  for (const std::string& line : log)
    std::sscanf(line.c_str(), "bot: %d shots from %d trigger pulls, %d reloads, %d revive videos", &shots, &pulls,
                &reloads, &videos);
  EXPECT_GE(shots, 15);
  EXPECT_GE(reloads, 1);
  EXPECT_EQ(videos, 0);
  for (const std::string& line : log) EXPECT_EQ(line.find("missing"), std::string::npos) << line;

  EXPECT_EQ(r["scene"]["index"], 2);
  EXPECT_EQ(r["prefs"]["TotalCash"]["value"], 200);
  EXPECT_EQ(r["prefs"]["LevelUnlocked"]["value"], 1);
  ASSERT_NE(widget(r, "Canvas/Panels/Completed"), nullptr);
  ASSERT_NE(widget(r, "Canvas/Panels/Completed/Cash"), nullptr);
  EXPECT_EQ((*widget(r, "Canvas/Panels/Completed/Cash"))["text"], "200");
  ASSERT_NE(widget(r, "Canvas/Panels/Completed/NextBtn"), nullptr);
  EXPECT_TRUE((*widget(r, "Canvas/Panels/Completed/NextBtn"))["interactable"].get<bool>());
  ASSERT_NE(widget(r, "Canvas/Panels/EndBackdrop/Kills"), nullptr);
  EXPECT_EQ((*widget(r, "Canvas/Panels/EndBackdrop/Kills"))["text"], "3");
  // The match clock stopped at completion, well inside the run.
  ASSERT_NE(widget(r, "Canvas/Panels/EndBackdrop/Time"), nullptr);
  // Shown as m:ss.
  const std::string shownTime = (*widget(r, "Canvas/Panels/EndBackdrop/Time"))["text"].get<std::string>();
  ASSERT_NE(shownTime.find(':'), std::string::npos) << shownTime;
  const int matchSeconds =
      std::stoi(shownTime.substr(0, shownTime.find(':'))) * 60 + std::stoi(shownTime.substr(shownTime.find(':') + 1));
  EXPECT_GT(matchSeconds, 3);
  EXPECT_LT(matchSeconds, 60);
  EXPECT_EQ(widget(r, "Canvas/Panels/Failed"), nullptr);
  EXPECT_EQ(widget(r, "Canvas/Revive"), nullptr);
  // The report's outcome, and the run stopped once the end panel had settled instead of running out its minute.
  EXPECT_EQ(r["bot"]["state"], "completed");
  EXPECT_EQ(r["bot"]["shots"], shots);
  EXPECT_EQ(r["bot"]["reloads"], reloads);
  EXPECT_LT(r["unscaled_time"].get<double>(), matchSeconds + 12.0);
  EXPECT_EQ(r["prefs_before"].value("LevelUnlocked", nlohmann::json()), nlohmann::json());
}

TEST_F(BotCli, CompletesMissionZeroWithinAMinuteOnThreeSeeds) {
  for (const char* seed : {"1", "2", "5"}) {
    const nlohmann::json r =
        play(std::string("--mode mission --level 0 --seconds 60 --seed ") + seed, std::string("seed") + seed);
    expectMissionZeroWon(r, std::string("seed ") + seed);
  }
}

TEST_F(BotCli, TheSameSeedGivesTheSameReport) {
  const std::string args = "--mode mission --level 0 --seconds 30 --seed 7";
  const nlohmann::json a = play(args, "a");
  const nlohmann::json b = play(args, "b");
  // The data folders differ, and nothing in the report names them.
  EXPECT_EQ(a, b);
  EXPECT_EQ(count(a["log"].get<std::vector<std::string>>(), "Complete lvl"), 1);
}

TEST_F(BotCli, FromTheBootSceneItPressesItsWayIntoMissionZeroAndWins) {
  const nlohmann::json r = play("--seconds 60 --seed 3", "boot");
  const std::vector<std::string> log = r["log"].get<std::vector<std::string>>();
  EXPECT_EQ(count(log, "bot: menu"), 1);
  EXPECT_EQ(count(log, "MAinMenu is Here"), 1);  // the Play button refreshed the mission list
  expectMissionZeroWon(r, "from the boot scene");
}

// The real gameplay scene with the local ad network and the ad manager, stepped by hand.
class BotMatch : public ::testing::Test {
 protected:
  BotMatch() {
    qvtest::resetProcessState();
    LevelManager::counting = 0;
    engine::random().reseed(4);
    app::assembleWorld(world, true);
  }
  ~BotMatch() override {
    network.reset();
    kit::hooks::clear();
  }

  void open(ads::Viewer viewer) {
    ads::LocalAdNetworkDef def;
    def.viewer = viewer;
    def.seed = 9;
    network = std::make_unique<ads::LocalAdNetwork>(world, def);
    ads::useAdSdk(network.get());
    bot = &world.addSystem<app::Bot>();
    Prefs::setInt(keys::kGameMode, keys::kModeMission);
    app::addAdManager(world);
    world.scenes().loadNow(app::kGameplayScene);
    world.step();
    ASSERT_TRUE(world.scenes().loadError().empty()) << world.scenes().loadError();
  }
  bool shown(const std::string& path) const {
    const engine::GameObject* go = world.find(path);
    return go != nullptr && go->activeInHierarchy();
  }
  template <class T>
  T& at(const std::string& path) {
    engine::GameObject* go = world.find(path);
    if (go == nullptr) throw std::runtime_error("no active object " + path);
    T* c = go->getComponent<T>();
    if (c == nullptr) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  // Steps until `done` holds or `seconds` of unscaled time have passed; true when it held.
  template <class F>
  bool runUntil(double seconds, F done) {
    const double end = world.time().unscaledTimeAsDouble() + seconds;
    while (world.time().unscaledTimeAsDouble() < end) {
      world.step();
      if (done()) return true;
    }
    return false;
  }
  bool showRewardedVideoCalled() const {
    for (const std::string& call : network->callLog())
      if (call.rfind("showRewardedVideo", 0) == 0) return true;
    return false;
  }

  engine::World world{engine::WorldDef{60}};
  std::unique_ptr<ads::LocalAdNetwork> network;
  app::Bot* bot = nullptr;
};

constexpr const char* kBody = "Player/FPSPlayer";

struct ReviveCase {
  const char* name;
  ads::Viewer viewer;
  bool revived;  // the video was paid: the bot fights on and wins; otherwise it refuses and stops
};
void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.name; }

class BotRevive : public BotMatch, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(BotRevive, TheVideoButtonIsPressedAndTheViewerDecides) {
  const ReviveCase& c = GetParam();
  open(c.viewer);
  // Let the bot find its first guard with the gun up, then the player falls.
  ASSERT_TRUE(runUntil(10.0, [&] { return LevelManager::m_instance->m_killed >= 1; }));
  at<kit::KitPlayer>(kBody).applyDamage(250.0f);
  ASSERT_TRUE(shown("Canvas/Revive"));
  world.runFrames(2);
  EXPECT_EQ(bot->state(), app::BotState::Reviving);
  EXPECT_EQ(bot->revivesTried(), 1);
  EXPECT_TRUE(showRewardedVideoCalled());

  if (c.revived) {
    ASSERT_TRUE(runUntil(10.0, [&] { return !shown("Canvas/Revive"); }));
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    ASSERT_TRUE(runUntil(60.0, [&] { return bot->state() == app::BotState::Completed; }));
    EXPECT_EQ(LogSink::count("Complete lvl"), 1);
    EXPECT_TRUE(shown("Canvas/Panels/Completed"));
    EXPECT_EQ(LevelManager::m_instance->m_killed, 3);
    EXPECT_EQ(bot->revivesTried(), 1);
  } else {
    ASSERT_TRUE(runUntil(15.0, [&] { return bot->state() == app::BotState::Failed; }));
    EXPECT_TRUE(LogSink::contains("bot: no revive; refusing the offer"));
    // The player was told why: the video result popup came up with the outcome of the revive's video.
    EXPECT_TRUE(shown("videoPopup"));
    EXPECT_EQ(at<engine::Text>("videoPopup/Shade/Box/Title").text, "Try Again");
    EXPECT_TRUE(shown("Canvas/Panels/Failed"));
    EXPECT_EQ(LevelManager::counting, 1);
    // Stopped: every input let go, and nothing more is pressed (Retry would have replaced the scene).
    world.runSeconds(5.0);
    const kit::InputCommands& held = at<kit::KitInput>(kBody).script;
    EXPECT_EQ(held.moveX, 0.0f);
    EXPECT_EQ(held.moveY, 0.0f);
    EXPECT_EQ(held.lookX, 0.0f);
    EXPECT_FALSE(held.fire);
    EXPECT_TRUE(shown("Canvas/Panels/Failed"));
    EXPECT_EQ(LogSink::count("Complete lvl"), 0);
    EXPECT_EQ(bot->revivesTried(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Bot, BotRevive,
                         ::testing::Values(ReviveCase{"Watched", ads::Viewer::Watch, true},
                                           ReviveCase{"ClosedEarly", ads::Viewer::Close, false}),
                         [](const ::testing::TestParamInfo<ReviveCase>& p) { return std::string(p.param.name); });

TEST_F(BotMatch, TheGuardsNoticeChaseAndShootAndTheBotStillWins) {
  open(ads::Viewer::Watch);
  auto& player = at<kit::KitPlayer>(kBody);
  float lowest = player.hitPoints;
  std::map<std::string, bool> attacked, fired;
  std::map<std::string, float> walked;
  std::map<std::string, glm::vec3> from;
  for (const char* enemy : {"Enemy0", "Enemy1", "Enemy2"})
    from[enemy] = world.find(std::string("Levels/Mission0/") + enemy)->transform().position();
  ASSERT_TRUE(runUntil(60.0,
                       [&] {
                         lowest = std::min(lowest, player.hitPoints);
                         for (const char* enemy : {"Enemy0", "Enemy1", "Enemy2"}) {
                           const engine::GameObject* go = world.find(std::string("Levels/Mission0/") + enemy);
                           const game::AI* ai = go != nullptr ? go->getComponent<game::AI>() : nullptr;
                           if (ai == nullptr || !ai->enabled()) continue;
                           if (ai->routine() == game::AIRoutine::Attack) attacked[enemy] = true;
                           if (ai->attackTime > 0.0f) fired[enemy] = true;
                           walked[enemy] =
                               std::max(walked[enemy], glm::distance(go->transform().position(), from[enemy]));
                         }
                         return bot->state() == app::BotState::Completed;
                       }))
      << "state " << app::botStateName(bot->state());
  EXPECT_LT(lowest, 90.0f) << "the guards' shots hit the player";
  EXPECT_GE(attacked.size() + fired.size(), 4u);
  for (const char* patroller : {"Enemy0", "Enemy1"}) EXPECT_GT(walked[patroller], 1.0f) << patroller;
  EXPECT_EQ(LevelManager::m_instance->m_killed, 3);
}

TEST_F(BotMatch, ADryGunGetsRoundsThroughTheShopsVideoOfferAndTheMatchIsWon) {
  open(ads::Viewer::Watch);
  ASSERT_TRUE(runUntil(5.0, [&] { return game::WeaponSystemControll::weaponInHand() != nullptr; }));
  kit::KitWeapon& pistol = *game::WeaponSystemControll::weaponInHand();
  ASSERT_EQ(pistol.gameObject().name, "Pistol");
  // The test empties the gun; with no cash the shop's reload opens the video offer.
  pistol.bulletsLeft = 0;
  pistol.ammo = 0;
  ASSERT_TRUE(runUntil(60.0, [&] { return bot->state() == app::BotState::Completed; }));
  EXPECT_EQ(LogSink::count("I0000000000nterecting"), 1);  // the reload button, pressed once
  EXPECT_EQ(LogSink::count("Emty"), 1);                   // short of cash: the video offer
  EXPECT_TRUE(showRewardedVideoCalled());
  EXPECT_FALSE(shown("Canvas/ReloadShop"));
  EXPECT_EQ(LogSink::count("Complete lvl"), 1);
  EXPECT_EQ(LevelManager::m_instance->m_killed, 3);
  // The video paid 100 and the match 200.
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 300);
}

// Each gun of the menu: a semi-automatic pistol, an automatic SMG and rifle, a wide shotgun, a slow sniper rifle.
class BotGuns : public BotMatch, public ::testing::WithParamInterface<int> {};

TEST_P(BotGuns, WinsMissionZeroWithTheChosenGun) {
  Prefs::setInt(keys::kSelectedGun, GetParam());
  open(ads::Viewer::Watch);
  // Well inside the minute of the command-line runs: a gun fought from the wrong distance takes far longer.
  ASSERT_TRUE(runUntil(30.0, [&] { return bot->state() == app::BotState::Completed; }))
      << "state " << app::botStateName(bot->state()) << ", kills " << LevelManager::m_instance->m_killed;
  EXPECT_EQ(LevelManager::m_instance->m_killed, 3);
  EXPECT_GE(bot->shots(), 1);
  EXPECT_EQ(LogSink::count("Complete lvl"), 1);
}

INSTANTIATE_TEST_SUITE_P(Bot, BotGuns, ::testing::Range(0, 5));

// The main menu's gun shop: the best of the rifle and the SMG that it owns or can pay for is bought (or only
// selected) before the bot plays, and the match is fought with it.
struct ShopCase {
  const char* name;
  int cash;
  int owned;        // a gun owned already (-1: none)
  const char* gun;  // the weapon in hand in the match
  int selected;     // the menu's gun number saved as selected
  int cashLeft;     // before the match's payout
};
void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.name; }

class BotGunShop : public BotMatch, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(BotGunShop, BuysOrSelectsTheBestGunItCanHaveBeforeItPlays) {
  const ShopCase& c = GetParam();
  Prefs::setInt(keys::kTotalCash, c.cash);
  if (c.owned >= 0) Prefs::setInt(keys::gunKey(c.owned), 1);
  ads::LocalAdNetworkDef def;
  def.viewer = ads::Viewer::Watch;
  def.seed = 9;
  network = std::make_unique<ads::LocalAdNetwork>(world, def);
  ads::useAdSdk(network.get());
  bot = &world.addSystem<app::Bot>();
  app::addAdManager(world);
  world.scenes().loadNow(app::kMainMenuScene);
  ASSERT_TRUE(runUntil(30.0, [&] { return game::WeaponSystemControll::weaponInHand() != nullptr; }))
      << app::botStateName(bot->state());
  EXPECT_EQ(game::WeaponSystemControll::weaponInHand()->gameObject().name, c.gun);
  EXPECT_EQ(Prefs::getInt(keys::kSelectedGun), c.selected);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), c.cashLeft);
  ASSERT_TRUE(runUntil(60.0, [&] { return bot->state() == app::BotState::Completed; }));
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), c.cashLeft + 200);
}

INSTANTIATE_TEST_SUITE_P(Bot, BotGunShop,
                         ::testing::Values(ShopCase{"RifleBought", 900, -1, "AssaultRifle", 3, 100},
                                           ShopCase{"SmgBoughtWhenTheRifleIsTooDear", 500, -1, "SMG", 1, 100},
                                           ShopCase{"OwnedRifleSelectedForFree", 300, 3, "AssaultRifle", 3, 300},
                                           ShopCase{"NothingAffordableKeepsThePistol", 300, -1, "Pistol", 0, 300}),
                         [](const ::testing::TestParamInfo<ShopCase>& p) { return std::string(p.param.name); });

TEST_F(BotMatch, WithThePlayersInputSwitchedOffItCannotWin) {
  open(ads::Viewer::Watch);
  world.step();
  auto& input = at<kit::KitInput>(kBody);
  input.inputEnabled = false;
  at<kit::KitPlayer>(kBody).invulnerable = true;  // the guards would otherwise end the match first
  const glm::vec3 start = at<kit::KitPlayer>(kBody).transform().position();
  world.runSeconds(30.0);
  // It kept asking to walk and turn, and the body neither moved nor fired.
  EXPECT_EQ(bot->state(), app::BotState::Hunting);
  EXPECT_TRUE(input.script.moveY != 0.0f || input.script.lookX != 0.0f);
  const glm::vec3 now = at<kit::KitPlayer>(kBody).transform().position();
  EXPECT_LT(std::abs(now.x - start.x) + std::abs(now.z - start.z), 0.05f);
  EXPECT_EQ(bot->shots(), 0);
  EXPECT_EQ(LevelManager::m_instance->m_killed, 0);
  for (const char* enemy : {"Enemy0", "Enemy1", "Enemy2"})
    EXPECT_EQ(at<kit::KitNpcDamage>(std::string("Levels/Mission0/") + enemy).hitPoints, 100.0f) << enemy;
  EXPECT_EQ(LogSink::count("Complete lvl"), 0);
}

}  // namespace
