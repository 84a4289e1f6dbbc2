// The main-menu scene (build index 1).
#include "app/scenes.h"
#include "game/flow/menu_helpers.h"
#include "platform/engine/core/world.h"

namespace app {

void buildMainMenu(engine::Scene& scene) {
  addAnalyticsBootstrap(scene);
  auto& env = scene.createObject("Environment");
  env.setActive(false);
  scene.createObject("LoadingEnv").addComponent<game::LoadingEnv>().envv = env;
}

}  // namespace app
