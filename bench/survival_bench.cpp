// Survival and explosives: whole headless frames of the shipped survival match with six raiders alive, and one frame
// in which a chain of 50 explosive props goes off.
//
// Targets (one core): the survival match runs at least 1,000 times real time with six raiders alive (a 40 fps frame
// of game time, 25 ms, in at most 25 us); the frame of the chain's 50 blasts in at most 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/game_app.h"
#include "app/scenes.h"
#include "game/flow/survival_mode_manager.h"
#include "game/progress/prefs_keys.h"
#include "game/world/props/explosive_object.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/nav/navigation_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 40.0;

int aliveRaiders(engine::World& world) {
  int n = 0;
  for (const kit::KitNpcDamage* d : world.findObjectsOfType<kit::KitNpcDamage>())
    if (!d->dead()) ++n;
  return n;
}

// The shipped survival match, headless, with the player made invulnerable so it goes on; run until the third wave
// has six raiders out, who then stay alive (nobody shoots them) while the frames are measured.
void BM_SurvivalMatchFrame(benchmark::State& state) {
  engine::LogSink::setEcho(false);
  engine::content::setFolder({});
  engine::Settings::setCurrent(engine::Settings{});
  engine::Prefs::resetInMemory();
  kit::hooks::clear();
  engine::random().reseed(5);
  engine::World world({60});
  app::assembleWorld(world, true);
  engine::Prefs::setInt(game::keys::kGameMode, game::keys::kModeSurvival);
  world.scenes().loadNow(app::kGameplayScene);
  world.step();
  kit::KitPlayer* player = world.findObjectOfType<kit::KitPlayer>();
  if (player == nullptr || game::SurvivalModeManager::m_instance.get() == nullptr) {
    state.SkipWithError("the survival match did not start");
    return;
  }
  player->invulnerable = true;
  // The first two waves (3, 5) are killed as they come; the third (8) fills up to six alive.
  for (int frame = 0; frame < 40 * 120 && aliveRaiders(world) < 6; ++frame) {
    world.step();
    if (game::SurvivalModeManager::m_instance->m_wavesStarted < 3)
      for (kit::KitNpcDamage* d : world.findObjectsOfType<kit::KitNpcDamage>())
        if (!d->dead()) d->Die();
  }
  if (aliveRaiders(world) < 6) {
    state.SkipWithError("six raiders never stood alive together");
    return;
  }
  double worst = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    world.step();
    worst = std::max(worst, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["alive"] = aliveRaiders(world);
  if (const engine::nav::Crowd* crowd = world.system<engine::NavigationSystem>()->crowd()) {
    // How the raiders steered in the last frame: coarse sampling (far from the player), none (alone or standing).
    state.counters["far"] = crowd->agentsWith(engine::nav::Avoidance::Cheap);
    state.counters["unsampled"] = crowd->agentsWith(engine::nav::Avoidance::None);
  }
  state.counters["x_real_time"] =
      benchmark::Counter(kFrameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_SurvivalMatchFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// 50 drums in a line 5 m apart, with no delay: the first, set off by the frame's routines, takes the next along with
// 57 of its 50 hit points, and so on down the line, so all 50 blasts fall in that one frame. Rebuilt each time.
void BM_ChainOfFiftyInOneFrame(benchmark::State& state) {
  engine::LogSink::setEcho(false);
  double worst = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    kit::hooks::clear();
    engine::World world({40});
    world.addSystem<engine::PhysicsSystem>();
    world.addSystem<engine::GameplayEvents>();
    auto& floor = world.createObject("Floor");
    floor.transform().setPosition({0.0f, -0.5f, 120.0f});
    floor.addComponent<engine::BoxCollider>(glm::vec3(20.0f, 1.0f, 270.0f));
    std::vector<game::ExplosiveObject*> drums;
    for (int i = 0; i < 50; ++i) {
      engine::GameObject& go = world.createObject("Drum" + std::to_string(i));
      go.transform().setPosition({0.0f, 0.45f, 5.0f * static_cast<float>(i)});
      go.addComponent<engine::BoxCollider>(glm::vec3(0.6f, 0.9f, 0.6f));
      go.addComponent<engine::MeshRenderer>();
      go.addComponent<engine::AudioSource>().playOnAwake = false;
      auto& e = go.addComponent<game::ExplosiveObject>();
      e.hitPoints = 50.0f;
      e.damageDelay = i == 0 ? 0.01f : 0.0f;
      drums.push_back(&e);
    }
    world.step();
    drums.front()->ApplyDamage(100.0f);  // goes off in the next frame's routines
    state.ResumeTiming();
    const auto t0 = Clock::now();
    world.step();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    worst = std::max(worst, s);
    int exploded = 0;
    for (const game::ExplosiveObject* e : drums) exploded += e->exploded ? 1 : 0;
    if (exploded != 50) state.SkipWithError("the chain did not run down the whole line in the frame");
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_ChainOfFiftyInOneFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
