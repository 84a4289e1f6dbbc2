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

void addAnalyticsBootstrap(engine::Scene& scene) {
  auto& go = scene.createObject("AnalyticsBootstrap");
  go.addComponent<game::DontDestroy>().AnalyticsObj = analyticsTemplate();
}

void buildSplash(engine::Scene& scene) {
  auto& go = scene.createObject("Splash");
  go.addComponent<game::splash>();
  addAnalyticsBootstrap(scene);
  // The boot scene loads once per run, so the ad manager it carries (which survives scene loads)
  // exists exactly once.
  scene.createObject("Ads").addComponent<game::AdMediationManager>();
}

void registerScenes(engine::World& world) {
  world.scenes().registerScene(kSplashScene, {"Splash", buildSplash});
  world.scenes().registerScene(kMainMenuScene, {"MainMenu", buildMainMenu});
  world.scenes().registerScene(kGameplayScene, {"Gameplay", buildGameplay});
}

}  // namespace app
