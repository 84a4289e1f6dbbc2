// A mission match from outside: the headless command line with its report; and the real gameplay scene in process,
// played through its controls by path as a bot would: pause, a match won with a real shot and the objective
// picked up, a death refused and retried; the survival key playing the arena.
#include <gtest/gtest.h>

#include "platform/engine/ui/text_binding.h"
#include "tests/support/run_quorvane.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/match_report.h"
#include "app/scenes.h"
#include "app/ui_paths.h"
#include "game/flow/level_manager.h"
#include "game/flow/survival_mode_manager.h"
#include "game/levels/level_file.h"
#include "game/monetisation/bullet_shop.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/prefs_keys.h"
#include "game/world/camera/camera_control.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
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

TEST(MissionCli, AHeadlessMissionRunShowsTheMatchRunning) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv_mission_cli";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path report = dir / "r.json";
  const qvtest::Run run = qvtest::runWithReport(
      "play --headless --mode mission --level 0 --seconds 6 --seed 5 --data-dir " + (dir / "data").string(), report);
  ASSERT_EQ(run.out.code, 0) << run.out.text;
  const nlohmann::json& r = run.report;

  EXPECT_EQ(r["scene"]["index"], 2);
  EXPECT_EQ(r["time_scale"], 1.0);
  EXPECT_EQ(r["prefs"]["GameMode"]["value"], keys::kModeMission);
  EXPECT_EQ(r["prefs"]["SelectedLevel"]["value"], 0);
  const std::vector<std::string> log = r["log"].get<std::vector<std::string>>();
  EXPECT_NE(std::find(log.begin(), log.end(), "Level 0"), log.end()) << run.out.text;
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    EXPECT_EQ(line.find("LevelManager:"), std::string::npos) << line;
  }

  // The match clock counts the whole seconds since the controller started in the first frame (1/60 s).
  const nlohmann::json* timer = widget(r, "Canvas/Panels/Play/Timer");
  ASSERT_NE(timer, nullptr);
  const int seconds = static_cast<int>(std::floor(r["time"].get<double>() - 1.0 / 60.0 + 1e-9));
  EXPECT_GE(seconds, 5);
  EXPECT_EQ((*timer)["text"], engine::minutesSeconds(seconds));  // m:ss
  // The briefing has gone (4 s), the chosen gun is in hand (1 s), the controls take presses.
  EXPECT_EQ(widget(r, "Canvas/Panels/Play/MissionStatement"), nullptr);
  ASSERT_NE(widget(r, "Canvas/Panels/Play/Bullets"), nullptr);
  EXPECT_EQ((*widget(r, "Canvas/Panels/Play/Bullets"))["text"], "12/48");
  ASSERT_NE(widget(r, "Canvas/Panels/Controls/PauseBtn"), nullptr);
  EXPECT_TRUE((*widget(r, "Canvas/Panels/Controls/PauseBtn"))["interactable"].get<bool>());
  EXPECT_EQ(widget(r, "Canvas/Panels/Pause"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(MissionCli, AnIdlePlayerIsFoundAndKilledByTheGuardsAndTheReviveOfferAppears) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv_mission_idle";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path report = dir / "r.json";
  const qvtest::Run run = qvtest::runWithReport(
      "play --headless --mode mission --level 0 --seconds 45 --seed 3 --data-dir " + (dir / "data").string(), report);
  ASSERT_EQ(run.out.code, 0) << run.out.text;
  const nlohmann::json& r = run.report;
  // Time stopped at the death, and the offer is up.
  EXPECT_EQ(r["time_scale"], 0.0);
  EXPECT_LT(r["time"].get<double>(), 44.0);
  ASSERT_NE(widget(r, "Canvas/Revive"), nullptr);
  ASSERT_NE(widget(r, "Canvas/Revive/Box/WatchBtn"), nullptr);
  EXPECT_TRUE((*widget(r, "Canvas/Revive/Box/WatchBtn"))["interactable"].get<bool>());
  ASSERT_NE(widget(r, "Canvas/Panels/Play/Health"), nullptr);
  EXPECT_EQ((*widget(r, "Canvas/Panels/Play/Health"))["text"], "0");
  EXPECT_EQ(widget(r, "Canvas/Panels/Failed"), nullptr);
  for (const std::string& line : r["log"].get<std::vector<std::string>>()) {
    EXPECT_EQ(line.find("Navmesh"), std::string::npos) << line;
    EXPECT_EQ(line.find("navigation:"), std::string::npos) << line;
    EXPECT_EQ(line.find("animator:"), std::string::npos) << line;  // the guards' AnimState and Attack are all taken
  }
  std::filesystem::remove_all(dir);
}

class GameplayScene : public ::testing::Test {
 protected:
  GameplayScene() {
    qvtest::resetProcessState();
    LevelManager::counting = 0;
    app::assembleWorld(world, true);
  }
  ~GameplayScene() override { kit::hooks::clear(); }

  void open(int mode = keys::kModeMission) {
    Prefs::setInt(keys::kGameMode, mode);
    world.scenes().loadNow(app::kGameplayScene);
    world.step();
    ASSERT_TRUE(world.scenes().loadError().empty()) << world.scenes().loadError();
    if (mode == keys::kModeSurvival) {
      ASSERT_NE(game::SurvivalModeManager::m_instance.get(), nullptr);
    } else {
      ASSERT_NE(LevelManager::m_instance.get(), nullptr);
    }
  }
  engine::UiSystem& ui() { return *world.system<engine::UiSystem>(); }
  void press(const std::string& path) {
    const engine::Status s = ui().press(path);
    ASSERT_TRUE(s.ok) << s.message;
  }
  bool shown(const std::string& path) {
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
  LevelManager& mission() { return *LevelManager::m_instance; }

  engine::World world{engine::WorldDef{60}};
};

constexpr const char* kBody = "Player/FPSPlayer";
constexpr const char* kPivot = "Player/FPSPlayer/CameraPivot";
constexpr const char* kLevel = "Levels/Mission0";

// The bot and the tests press these paths; the builders name the objects from them.
TEST_F(GameplayScene, EveryNamedPathExistsInTheBuiltScenes) {
  namespace p = app::ui_path;
  open();
  const engine::Scene& gameplay = *world.scenes().active();
  for (const char* path : {p::kEndBackdrop, p::kPlayPanel, p::kOverlayPanel, p::kControlsPanel, p::kPausePanel,
                           p::kFailedPanel, p::kCompletedPanel, p::kPauseBtn, p::kFreeCoinsBtn, p::kShopReloadBtn,
                           p::kRateUs, p::kReviveVideoBtn, p::kReviveRefuseBtn, p::kShopVideoBtn, p::kShopBackBtn})
    EXPECT_NE(gameplay.findPath(path), nullptr) << path;
  world.scenes().loadNow(app::kMainMenuScene);
  world.step();
  const engine::Scene& menu = *world.scenes().active();
  for (const char* path : {p::kMenuLoading, p::kMenuPlayBtn, p::kMenuMission0Btn})
    EXPECT_NE(menu.findPath(path), nullptr) << path;
  EXPECT_NE(menu.findPath(std::string(p::kMenuMissions) + "/" + p::missionButtonName(19)), nullptr);
}

TEST_F(GameplayScene, PauseFreeCoinsAndPrivacyArePressedByPath) {
  open();
  world.runSeconds(1.5);
  EXPECT_TRUE(shown("Canvas/Panels/Play"));
  press("Canvas/Panels/Controls/PauseBtn");
  EXPECT_EQ(world.time().timeScale(), 0.0f);
  EXPECT_TRUE(shown("Canvas/Panels/Pause"));
  EXPECT_TRUE(shown("Canvas/Panels/EndBackdrop"));
  EXPECT_FALSE(shown("Canvas/Panels/Controls"));
  press("Canvas/Panels/Pause/PrivacyBtn");
  ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
  EXPECT_EQ(engine::Application::openedUrls()[0], engine::Settings::current().getText(engine::setting::kPrivacyUrl));
  press("Canvas/Panels/Pause/ResumeBtn");
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_TRUE(shown("Canvas/Panels/Controls"));

  // The free-coins offer is the video result popup (its video flows are tested with the ad manager);
  // once shown it survives the scene.
  press("Canvas/Panels/Controls/FreeCoinsBtn");
  ASSERT_TRUE(shown("videoPopup"));
  EXPECT_EQ(world.find("videoPopup")->scene().buildIndex(), -1);
  press("videoPopup/Shade/Box/BackBtn");
  EXPECT_FALSE(shown("videoPopup"));

  press("Canvas/Panels/Controls/PauseBtn");
  press("Canvas/Panels/Pause/HomeBtn");
  world.step();
  EXPECT_EQ(world.scenes().active()->name(), "MainMenu");
}

// The scene's camera tuning: switching to third person and back, the view never jumps off its line of sight (a
// drop, a step aside) in any frame, and the glide back ends at the eye rather than short of it. Moving along the
// line of sight is the glide itself.
TEST_F(GameplayScene, TheViewLeavesAndRejoinsTheEyeWithoutAJump) {
  open();
  auto& input = at<kit::KitInput>(kBody);
  input.useScript();
  at<kit::KitPlayer>(kBody).invulnerable = true;  // no hit may kick the view while it is measured
  world.runSeconds(2.0);
  const engine::GameObject& camera = *world.findWithTag("MainCamera");
  const auto& view = *camera.getComponent<game::CameraControl>();
  const float kJump = 0.03f;  // m
  glm::vec3 last = camera.transform().position();
  // Frames until `done`, each checked for a step off the line of sight; the largest such step.
  auto glide = [&](const std::function<bool()>& done) {
    float worst = 0.0f;
    for (int frame = 0; frame < 200 && !done(); ++frame) {
      world.step();
      const glm::vec3 now = camera.transform().position();
      const glm::vec3 step = now - last;
      const glm::vec3 axis = camera.transform().forward();
      worst = std::max(worst, glm::length(step - axis * glm::dot(step, axis)));
      last = now;
    }
    return worst;
  };
  const glm::vec3 eye = last;
  input.script.toggleCamera = true;
  EXPECT_LT(glide([&] { return view.thirdPersonActive; }), kJump);
  input.script.toggleCamera = false;
  EXPECT_LT(glide([&] { return view.smoothZoomDistance > 6.4f; }), kJump) << "gliding out";
  EXPECT_NEAR(camera.transform().position().y, eye.y, kJump);  // behind the body at the eye's height

  input.script.toggleCamera = true;  // a tap: the glide back
  world.step();
  input.script.toggleCamera = false;
  last = camera.transform().position();
  EXPECT_LT(glide([&] { return !view.thirdPersonActive; }), kJump) << "gliding back";
  // The frame that ended the glide and the first-person frames after it: all at the eye.
  const glm::vec3 ended = camera.transform().position();
  EXPECT_LT(glm::distance(ended, eye), kJump);
  world.runFrames(3);
  EXPECT_LT(glm::distance(camera.transform().position(), ended), kJump);
}

// Loading a mission reads and builds that mission alone: here every other slot's file is broken, and the scene
// still loads, holding the played level and no other.
TEST_F(GameplayScene, OnlyThePlayedMissionIsReadAndBuilt) {
  namespace fs = std::filesystem;
  struct Folder {
    fs::path path = fs::temp_directory_path() / "qv_only_played_content";
    ~Folder() {
      engine::content::setFolder({});
      fs::remove_all(path);
    }
  } content;
  fs::remove_all(content.path);
  fs::copy(engine::content::folder(), content.path, fs::copy_options::recursive);
  constexpr int kPlayed = 3;
  const fs::path played = content.path / game::levels::missionFileName(kPlayed);
  ASSERT_TRUE(fs::is_regular_file(played));
  int broken = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(content.path / "levels")) {
    if (e.path() == played || e.path().filename().string().rfind("mission", 0) != 0) continue;
    std::ofstream(e.path()) << "{ \"records\": [ this is not a level";
    ++broken;
  }
  ASSERT_GE(broken, 3);
  engine::content::setFolder(content.path);
  Prefs::setInt(keys::kSelectedLevel, kPlayed);
  open();
  const engine::GameObject* levels = world.find("Levels");
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->transform().childCount(), 1u);
  EXPECT_EQ(levels->transform().child(0)->gameObject().name, "Mission3");
  EXPECT_EQ(mission().Missions[kPlayed], game::levels::loadLevel(played).level->briefing());
  for (size_t k = 0; k < mission().Missions.size(); ++k) {
    if (k != kPlayed) {
      EXPECT_TRUE(mission().Missions[k].empty()) << "slot " << k;
    }
  }
}

TEST_F(GameplayScene, TheMissionIsWonWithAShotTheOtherKillsAndTheMedicalSupplies) {
  Prefs::setInt(keys::kSelectedGun, 4);  // the sniper rifle
  open();
  auto& input = at<kit::KitInput>(kBody);
  input.useScript();
  world.runSeconds(2.0);  // the gun set equips at 1 s; the rifle is ready 0.6 s later
  ASSERT_NE(game::WeaponSystemControll::weaponInHand(), nullptr);
  ASSERT_EQ(game::WeaponSystemControll::weaponInHand()->gameObject().name, "Sniper");

  // Aim at the guard straight ahead and pull the trigger for one frame.
  auto& guard = at<kit::KitNpcDamage>(std::string(kLevel) + "/Enemy2");
  const glm::vec3 eye = world.find(kPivot)->transform().position();
  at<kit::KitMouseLook>(kPivot).lookAlong(guard.transform().position() - eye);
  world.step();
  input.script.fire = true;
  world.step();
  input.script.fire = false;
  world.step();
  EXPECT_TRUE(guard.dead());
  EXPECT_EQ(mission().m_killed, 1);

  at<kit::KitNpcDamage>(std::string(kLevel) + "/Enemy0").ApplyDamage(500.0f);
  at<kit::KitNpcDamage>(std::string(kLevel) + "/Enemy1").ApplyDamage(500.0f);
  world.runSeconds(4.0);
  EXPECT_EQ(LogSink::count("Complete lvl"), 0);  // the medical supplies are still lying there

  // Walk into the supplies: the kit's pickup reports the objective.
  const glm::vec3 supplies = world.find(std::string(kLevel) + "/Objective")->transform().position();
  at<kit::KitPlayerMotor>(kBody).teleport({supplies.x, 1.05f, supplies.z});
  world.runSeconds(0.2);
  EXPECT_EQ(world.find(std::string(kLevel) + "/Objective"), nullptr);
  EXPECT_TRUE(mission().m_levels[0].Objective_Completed);
  world.runSeconds(3.1);
  EXPECT_EQ(LogSink::count("Complete lvl"), 1);
  EXPECT_TRUE(shown("Canvas/Panels/Completed"));
  EXPECT_EQ(at<engine::Text>("Canvas/Panels/Completed/Cash").text, "200");
  EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), 1);

  press("Canvas/RateUs/Box/CloseBtn");
  EXPECT_FALSE(shown("Canvas/RateUs"));
  // Next plays the next mission.
  press("Canvas/Panels/Completed/NextBtn");
  EXPECT_EQ(Prefs::getInt(keys::kSelectedLevel), 1);
  world.runFrames(2);
  EXPECT_TRUE(shown("Canvas/Panels/Play"));
  EXPECT_NE(world.find("Levels/Mission1"), nullptr);
  EXPECT_EQ(mission().m_killed, 0);
}

TEST_F(GameplayScene, ADeathRefusedEndsInTheFailedPanelAndRetryStartsAgainWithOneShop) {
  open();
  world.runSeconds(1.2);
  at<kit::KitPlayer>(kBody).applyDamage(250.0f);
  EXPECT_TRUE(shown("Canvas/Revive"));
  // The death hides the guns in hand (the revive controller's main object); the camera stays, so the offer sits
  // over the frozen match, not a black screen.
  const std::string weapons = std::string(kPivot) + "/Main Camera/Weapons";
  EXPECT_FALSE(shown(weapons));
  EXPECT_TRUE(shown(std::string(kPivot) + "/Main Camera"));
  press("Canvas/Revive/Box/NoThanksBtn");
  EXPECT_TRUE(shown("Canvas/Panels/Failed"));
  EXPECT_TRUE(shown(weapons));
  EXPECT_EQ(LevelManager::counting, 1);

  press("Canvas/Panels/Failed/RetryBtn");
  world.runFrames(3);
  EXPECT_EQ(world.time().timeScale(), 1.0f);
  EXPECT_TRUE(shown("Canvas/Panels/Play"));
  EXPECT_FALSE(shown("Canvas/Panels/Failed"));
  const std::vector<game::BulletShop*> shops = world.findObjectsOfType<game::BulletShop>(true);
  ASSERT_EQ(shops.size(), 1u);
  // The kept shop now reads the new scene's grenade.
  EXPECT_EQ(shops[0]->frageGernade.get(),
            world.scenes().active()->findPath(std::string(kPivot) + "/Main Camera/Weapons/FragGrenade"));
  EXPECT_NE(shops[0]->frageGernade.get(), nullptr);
}

TEST_F(GameplayScene, TheSurvivalKeyRunsTheArenaRiddenToTheFailedPanelAndItsPayout) {
  Prefs::setInt(keys::kTotalCash, 40);
  open(keys::kModeSurvival);
  EXPECT_EQ(LevelManager::m_instance.get(), nullptr);
  game::SurvivalModeManager& survival = *game::SurvivalModeManager::m_instance;
  // The player rides the vehicle: its objects hang under it.
  const std::string kRider = "Levels/Survival/Car/Player/FPSPlayer";
  EXPECT_EQ(survival.WayNumbering, (std::vector<int>{3, 5, 8, 10}));
  EXPECT_EQ(survival.GenerationPoints.size(), 8u);
  ASSERT_TRUE(shown("Levels/Survival/Car"));
  EXPECT_EQ(world.find("Player")->transform().parent(), &world.find("Levels/Survival/Car")->transform());
  world.runSeconds(1.1);
  EXPECT_FALSE(at<kit::KitPlayerMotor>(kRider).enabled());

  // The first wave: three raiders from the gates, each counted when it falls.
  world.runSeconds(7.1);
  std::vector<kit::KitNpcDamage*> raiders;
  for (kit::KitNpcDamage* d : world.findObjectsOfType<kit::KitNpcDamage>())
    if (!d->dead()) raiders.push_back(d);
  ASSERT_EQ(raiders.size(), 3u);
  for (kit::KitNpcDamage* d : raiders) d->ApplyDamage(500.0f);
  world.runSeconds(0.1);
  EXPECT_EQ(at<engine::Text>("Canvas/Panels/Play/Kills").text, "3");
  EXPECT_EQ(at<engine::Text>(app::ui_path::kWaveText).text, "WAVE 1");
  EXPECT_EQ(app::matchSummary().wave, 1);
  EXPECT_EQ(app::matchSummary().kills, 3);
  world.runSeconds(1.0);
  EXPECT_EQ(at<engine::Text>(app::ui_path::kWaveText).text, "WAVE 2");

  press(app::ui_path::kFreeCoinsBtn);
  EXPECT_TRUE(shown("videoPopup"));
  press("videoPopup/Shade/Box/BackBtn");

  at<kit::KitPlayer>(kRider).applyDamage(250.0f);
  EXPECT_TRUE(shown(app::ui_path::kRevivePanel));
  EXPECT_FALSE(shown(app::ui_path::kOverlayPanel));
  EXPECT_FALSE(app::matchSummary().panel.has_value());
  press(app::ui_path::kReviveRefuseBtn);
  EXPECT_TRUE(shown(app::ui_path::kFailedPanel));
  EXPECT_EQ(at<engine::Text>(app::ui_path::kSurvivalCash).text, "70");
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 70);
  EXPECT_EQ(app::matchSummary().panel, "failed");

  press("Canvas/Panels/Failed/RetryBtn");
  world.runFrames(3);
  ASSERT_NE(game::SurvivalModeManager::m_instance.get(), nullptr);
  EXPECT_EQ(game::SurvivalModeManager::m_instance->TotalKilled, 0);
  EXPECT_TRUE(shown("Canvas/Panels/Play"));
}

}  // namespace
