// The build table's scene builders.
#include "app/scenes.h"

#include "game/flow/menu_helpers.h"
#include "game/flow/splash.h"
#include "platform/engine/core/world.h"

namespace app {
namespace {

engine::Prefab analyticsTemplate() {
  return engine::Prefab{"Analytics", [](engine::GameObject& go) { go.addComponent<game::AnalyticsBeacon>(); }};
}

void addAnalyticsBootstrap(engine::Scene& scene) {
  auto& go = scene.createObject("AnalyticsBootstrap");
  go.addComponent<game::DontDestroy>().AnalyticsObj = analyticsTemplate();
}

}  // namespace

void buildSplash(engine::Scene& scene) {
  auto& go = scene.createObject("Splash");
  go.addComponent<game::splash>();
  addAnalyticsBootstrap(scene);
}

void buildMainMenu(engine::Scene& scene) {
  addAnalyticsBootstrap(scene);
  auto& env = scene.createObject("Environment");
  env.setActive(false);
  scene.createObject("LoadingEnv").addComponent<game::LoadingEnv>().envv = env;
}

void buildGameplay(engine::Scene& scene) { scene.createObject("Gameplay"); }

void registerScenes(engine::World& world) {
  world.scenes().registerScene(kSplashScene, {"Splash", buildSplash});
  world.scenes().registerScene(kMainMenuScene, {"MainMenu", buildMainMenu});
  world.scenes().registerScene(kGameplayScene, {"Gameplay", buildGameplay});
}

}  // namespace app
