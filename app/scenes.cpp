// The build table's scene builders.
#include "app/scenes.h"

#include "game/flow/menu_helpers.h"
#include "game/flow/splash.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "platform/engine/core/world.h"

namespace app {

engine::Prefab analyticsTemplate() {
  return engine::Prefab{"Analytics", [](engine::GameObject& go) { go.addComponent<game::AnalyticsBeacon>(); }};
}

game::DontDestroy& addAnalyticsBootstrap(engine::Scene& scene) {
  auto& go = scene.createObject("AnalyticsBootstrap");
  auto& bootstrap = go.addComponent<game::DontDestroy>();
  bootstrap.AnalyticsObj = analyticsTemplate();
  return bootstrap;
}

void addAdManager(engine::World& world) {
  // The boot scene loads once per run (a run started straight into a match skips it and adds the
  // manager itself), so the manager, which survives scene loads, exists exactly once.
  if (world.findObjectOfType<game::AdMediationManager>(true) != nullptr) return;
  world.createObject("Ads").addComponent<game::AdMediationManager>();
}

void buildSplash(engine::Scene& scene) {
  auto& go = scene.createObject("Splash");
  go.addComponent<game::splash>();
  addAnalyticsBootstrap(scene);
  addAdManager(scene.world());
}

void registerScenes(engine::World& world) {
  world.scenes().registerScene(kSplashScene, {"Splash", buildSplash});
  world.scenes().registerScene(kMainMenuScene, {"MainMenu", buildMainMenu});
  world.scenes().registerScene(kGameplayScene, {"Gameplay", buildGameplay});
}

}  // namespace app
