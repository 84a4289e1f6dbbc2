// Headless frames of mission 0's match in process: the gameplay scene as `quorvane play --headless --mode mission
// --level 0` builds it (every system, the ad network and manager), stepped at its 40 frames per second.
//
// - BM_HeadlessMissionFrame/idle: the match with nobody at the controls (the guards patrol, then find the player).
// - BM_HeadlessMissionFrame/bot: the bot plays it, its own searches and sight rays included; 480 frames (12 s)
//   cover the hunt for all three guards.
// `game_s_per_wall_s` is the steady state, start excluded (see startup_bench for whole runs).
// Target: a frame <= 10 us on one core of the development machine.
#include <benchmark/benchmark.h>

#include "app/scenes.h"
#include "bench/game_world.h"
#include "platform/engine/core/world.h"

namespace {

void BM_HeadlessMissionFrame(benchmark::State& state) {
  const bool bot = state.range(0) == 1;
  state.SetLabel(bot ? "bot" : "idle");
  bench::GameWorld m(app::kGameplayScene, bot);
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
