// Headless frames of mission 0's match in process: the gameplay scene as `quorvane play --headless --mode mission
// --level 0` builds it (every system, the ad network and manager), stepped at its 40 frames per second.
//
// - BM_HeadlessMissionFrame/idle: the match with nobody at the controls (the guards patrol, then find the player).
// - BM_HeadlessMissionFrame/bot: the bot plays it, its own searches and sight rays included; 480 frames (12 s)
//   cover the hunt for all three guards.
// `game_s_per_wall_s` is the steady state, start excluded (see startup_bench for whole runs).
// Target: a frame <= 10 us on one core of the development machine.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/bot.h"
#include "app/game_app.h"
#include "app/scenes.h"
#include "game/progress/prefs_keys.h"
#include "platform/ads/ad_sdk_access.h"
#include "platform/ads/local_ad_network.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/hooks.h"

namespace {

struct Match {
  engine::World world{engine::WorldDef{60}};
  std::unique_ptr<ads::LocalAdNetwork> network;

  explicit Match(bool bot) {
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    engine::Application::reset();
    engine::Settings::setCurrent(engine::Settings{});
    engine::Prefs::resetInMemory();
    kit::hooks::clear();
    engine::random().reseed(1);
    app::assembleWorld(world, true);
    network = std::make_unique<ads::LocalAdNetwork>(world, ads::LocalAdNetworkDef{});
    ads::useAdSdk(network.get());
    if (bot) world.addSystem<app::Bot>();
    engine::Prefs::setInt(game::keys::kSelectedLevel, 0);
    engine::Prefs::setInt(game::keys::kGameMode, game::keys::kModeMission);
    app::addAdManager(world);
    world.scenes().loadNow(app::kGameplayScene);
  }
  ~Match() {
    ads::useAdSdk(nullptr);
    kit::hooks::clear();
  }
};

void BM_HeadlessMissionFrame(benchmark::State& state) {
  const bool bot = state.range(0) == 1;
  state.SetLabel(bot ? "bot" : "idle");
  Match m(bot);
  if (!m.world.scenes().loadError().empty()) {
    state.SkipWithError(m.world.scenes().loadError().c_str());
    return;
  }
  for (int i = 0; i < 40; ++i) m.world.step();  // the first second: starts, first paths, the match timer
  const double before = m.world.time().timeAsDouble();
  for (auto _ : state) m.world.step();
  const double gameSeconds = m.world.time().timeAsDouble() - before;
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["time_scale"] = m.world.time().timeScale();  // 0 would mean the player died and time stopped
}
BENCHMARK(BM_HeadlessMissionFrame)->Arg(0)->Arg(1)->Iterations(480)->Repetitions(3)->Unit(benchmark::kMicrosecond);

}  // namespace
