// The game's screens at the smallest and a common window size, with the ad banner up: no widget that carries
// information is covered (by the banner, a pop-up or another widget), and every button lies inside its panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/scenes.h"
#include "app/ui_paths.h"
#include "game/flow/level_manager.h"
#include "game/flow/main_menu_manager.h"
#include "game/flow/survival_mode_manager.h"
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
#include "platform/engine/ui/ui_system.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"

namespace {

using engine::Prefs;
using engine::WidgetInfo;

constexpr glm::ivec2 kSizes[] = {{800, 600}, {1920, 1080}};

class Screens : public ::testing::Test {
 protected:
  Screens() {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    engine::Application::reset();
    engine::Prefs::resetInMemory();
    kit::hooks::clear();
    game::LevelManager::counting = 0;
    engine::random().reseed(2);
  }
  ~Screens() override {
    ads::useAdSdk(nullptr);
    network.reset();
    world.reset();
    kit::hooks::clear();
    engine::Settings::setCurrent(engine::Settings{});
  }
  void open(const std::vector<std::string>& overrides = {}) {
    engine::Settings::LoadResult s = engine::Settings::parse("", "test", overrides);
    ASSERT_TRUE(s.settings) << s.error;
    engine::Settings::setCurrent(std::move(*s.settings));
    world = std::make_unique<engine::World>(engine::WorldDef{60});
    app::assembleWorld(*world, true);
    ads::LocalAdNetworkDef def;
    def.loadDelaySeconds = 0.0;  // the banner is up at once: the worst case for what it covers
    def.seed = 3;
    network = std::make_unique<ads::LocalAdNetwork>(*world, def);
    ads::useAdSdk(network.get());
    app::addAdManager(*world);
  }
  engine::UiSystem& ui() { return *world->system<engine::UiSystem>(); }
  void load(int scene, double seconds) {
    world->scenes().loadNow(scene);
    world->runSeconds(seconds);
    ASSERT_TRUE(world->scenes().loadError().empty()) << world->scenes().loadError();
  }
  bool bannerUp() const { return network->overlay().bannerVisible(); }
  // The match, with the player out of harm's way: a hit's passing marker would make the picture depend on
  // where the guards' shots happened to land by then.
  void loadMatch(double seconds, int mode = game::keys::kModeMission) {
    Prefs::setInt(game::keys::kGameMode, mode);
    load(app::kGameplayScene, 0.05);
    for (kit::KitPlayer* p : world->findObjectsOfType<kit::KitPlayer>(true)) p->invulnerable = true;
    world->runSeconds(seconds);
  }

  // Every information widget uncovered and every button inside the panel it sits on, at each window size.
  void expectClear(const std::string& screen) {
    for (const glm::ivec2 size : kSizes) {
      ui().setWindowSize(size);
      const std::string where = screen + " at " + std::to_string(size.x) + "x" + std::to_string(size.y);
      const std::vector<WidgetInfo> list = ui().widgets();
      ASSERT_FALSE(list.empty()) << where;
      for (const WidgetInfo& w : list) {
        // The objective arrows and the map belong to the game view: drawn under the HUD on purpose, they move
        // with the world (an arrow passes behind whatever HUD widget lies where its target is) and the end
        // panels' backdrop dims them. The layout is about the screens' own widgets.
        const bool gameView = w.path.rfind("Indicators/", 0) == 0 || w.path.rfind("MapCanvas/", 0) == 0;
        if (gameView) continue;
        EXPECT_FALSE(w.occluded) << where << ": " << w.path << " under " << w.occludedBy;
      }
      const glm::vec2 canvas = ui().canvasSize();
      for (const WidgetInfo& w : list) {
        if (w.kind != "button" && w.kind != "slider" && w.kind != "text") continue;
        const glm::vec2 lo = w.rect.min;
        const glm::vec2 hi = w.rect.min + w.rect.size;
        EXPECT_TRUE(lo.x >= -0.5f && lo.y >= -0.5f && hi.x <= canvas.x + 0.5f && hi.y <= canvas.y + 0.5f)
            << where << ": " << w.path << " leaves the screen";
        if (w.kind == "text") continue;
        // The nearest ancestor panel with a backdrop (a box), if any, holds the control whole.
        const WidgetInfo* box = nullptr;
        for (const WidgetInfo& p : list)
          if (p.kind == "panel" && w.path.rfind(p.path + "/", 0) == 0 && p.rect.size != ui().canvasSize() &&
              (box == nullptr || p.path.size() > box->path.size()))
            box = &p;
        if (box == nullptr) continue;
        const glm::vec2 blo = box->rect.min;
        const glm::vec2 bhi = box->rect.min + box->rect.size;
        EXPECT_TRUE(lo.x >= blo.x - 0.5f && lo.y >= blo.y - 0.5f && hi.x <= bhi.x + 0.5f && hi.y <= bhi.y + 0.5f)
            << where << ": " << w.path << " sticks out of " << box->path;
      }
    }
    ui().setWindowSize({1280, 720});
  }

  std::unique_ptr<engine::World> world;
  std::unique_ptr<ads::LocalAdNetwork> network;
};

TEST_F(Screens, EveryMenuPanelKeepsItsInformationClearOfTheBanner) {
  open();
  load(app::kMainMenuScene, 1.0);
  ASSERT_TRUE(bannerUp());
  game::MainMenuManager* menu = game::MainMenuManager::Instance();
  ASSERT_NE(menu, nullptr);
  expectClear("home");
  menu->WeaponBtnFun();
  world->step();
  expectClear("gun shop");
  menu->ShowClickedGun(2);
  world->step();
  expectClear("gun shop, gun 2 for sale");
  menu->ChangeToSpecific(game::MainMenuManager::kModePanel);
  world->step();
  expectClear("modes");
  menu->MainPlayFun();
  world->step();
  expectClear("missions");
  menu->SettingBtnFun();
  world->step();
  expectClear("settings");
}

TEST_F(Screens, TheMatchHudAndTheEndPanelsKeepTheirInformationClear) {
  open();
  loadMatch(3.0);
  ASSERT_TRUE(bannerUp());
  game::LevelManager* mission = game::LevelManager::m_instance.get();
  ASSERT_NE(mission, nullptr);
  expectClear("match HUD");
  mission->PausedBtnFun();
  world->step();
  expectClear("pause");
  mission->PausedBtnFun();
  world->step();
  mission->LevelCompletedFun();  // also shows the rate-us prompt
  world->step();
  ASSERT_TRUE(world->find(app::ui_path::kRateUs)->activeInHierarchy());
  expectClear("completed, with the rate-us prompt");
}

TEST_F(Screens, TheFailedPanelAndTheHudWithTouchControlsKeepTheirInformationClear) {
  open({"touch.controls=true"});
  loadMatch(3.0);
  expectClear("match HUD with touch controls");
  // The revive offer between them dims the match like any dialog; the failed panel after it must read clearly.
  game::LevelManager* mission = game::LevelManager::m_instance.get();
  mission->PlayerDiedFun();
  world->step();
  mission->LevelFailedFun();
  world->step();
  expectClear("failed");
}

// Survival's HUD carries the gun's rounds too (its controller writes none), beside the shop's grenades.
TEST_F(Screens, TheSurvivalHudShowsTheRoundsAndItsPanelsKeepTheirInformationClear) {
  open();
  loadMatch(3.0, game::keys::kModeSurvival);
  game::SurvivalModeManager* survival = game::SurvivalModeManager::m_instance.get();
  ASSERT_NE(survival, nullptr);
  engine::GameObject* bullets = world->find(app::ui_path::kSurvivalBullets);
  ASSERT_NE(bullets, nullptr);
  ASSERT_TRUE(bullets->activeInHierarchy());
  const std::string rounds = bullets->getComponent<engine::Text>()->text;
  const size_t slash = rounds.find('/');
  ASSERT_NE(slash, std::string::npos) << rounds;
  EXPECT_GT(std::stoi(rounds.substr(0, slash)), 0) << rounds;  // the gun in hand, loaded
  expectClear("survival HUD");
  survival->PausedBtnFun();
  world->step();
  expectClear("survival pause");
  survival->PausedBtnFun();
  survival->PlayerDiedFun();
  world->step();
  survival->TotalKilled = 17;
  survival->LevelFailedFun();  // asks for an interstitial at once: what shows once it is closed must read clearly
  world->step();
  if (network->overlay().fullscreenVisible()) {
    const engine::Status closed = ui().press("AdOverlay/Fullscreen/CloseBtn");
    ASSERT_TRUE(closed.ok) << closed.message;
    world->step();
  }
  expectClear("survival failed");
  // The panel says what this match paid besides the balance.
  EXPECT_EQ(world->find("Canvas/Panels/Failed/Earned")->getComponent<engine::Text>()->text, "+170");
}

}  // namespace
