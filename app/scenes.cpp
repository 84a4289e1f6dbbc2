// The build table's scene builders.
#include "app/scenes.h"

#include "app/ui_art.h"
#include "game/flow/menu_helpers.h"
#include "game/flow/splash.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/ui_builder.h"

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

  // The two seconds before the menu: the emblem and the name on a dark screen.
  engine::UiBuilder ui(scene);
  engine::GameObject& canvas = ui.canvas({.name = "SplashCanvas"});
  engine::GameObject& screen = ui.panel(canvas, {.name = "Screen", .background = {0.05f, 0.055f, 0.075f, 1.0f}});
  engine::Image& logo = ui.image(screen, {.name = "Logo",
                                          .layout = engine::UiLayout::at(engine::Anchor::Center, {0, -70}, {280, 280}),
                                          .raycastTarget = false});
  ui_art::showLogo(logo);
  ui.text(screen, {.name = "Title",
                   .layout = engine::UiLayout::at(engine::Anchor::Center, {0, 120}, {800, 90}),
                   .text = "QUORVANE",
                   .fontSize = 78,
                   .color = {0.95f, 0.95f, 0.97f, 1.0f}});
}

void registerScenes(engine::World& world) {
  world.scenes().registerScene(kSplashScene, {"Splash", buildSplash});
  world.scenes().registerScene(kMainMenuScene, {"MainMenu", buildMainMenu});
  world.scenes().registerScene(kGameplayScene, {"Gameplay", buildGameplay});
}

}  // namespace app
