// The game's world as `quorvane` assembles it for a headless run, with the local ad network and mission 0
// selected, loaded into one scene: shared by the benchmarks that time whole frames of the game.
#pragma once

#include <memory>

#include "app/bot.h"
#include "app/game_app.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/hooks.h"
#include "tests/support/process_state.h"

namespace bench {

struct GameWorld {
  engine::World world{engine::WorldDef{60}};
  std::unique_ptr<ads::LocalAdNetwork> network;

  // `scene`: app::kMainMenuScene or app::kGameplayScene; with `bot`, the scripted player plays.
  GameWorld(int scene, bool bot) {
    qvtest::resetProcessState();  // the same clean process the tests start from
    engine::random().reseed(1);
    app::assembleWorld(world, true);
    network = std::make_unique<ads::LocalAdNetwork>(world, ads::LocalAdNetworkDef{});
    ads::useAdSdk(network.get());
    if (bot) world.addSystem<app::Bot>();
    engine::Prefs::setInt(game::keys::kSelectedLevel, 0);
    engine::Prefs::setInt(game::keys::kGameMode, game::keys::kModeMission);
    app::addAdManager(world);
    world.scenes().loadNow(scene);
  }
  ~GameWorld() {
    ads::useAdSdk(nullptr);
    kit::hooks::clear();
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;
};

}  // namespace bench
