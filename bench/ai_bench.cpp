// The enemy agent: one iteration of an agent's loop (sight check, registry search, path request), whole frames of
// an arena of fighting agents from 6 to 1,000, and the same arena's frames side by side with raw DetourCrowd moving
// the same number of agents.
//
// Targets (one core): an iteration <= 20 us; a frame with 6 fighting agents <= 0.25 ms, with 500 <= 12 ms, with 1,000
// inside the 25 ms frame of 40 fps; the cost per agent flat from 50 to 1,000 agents.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "game/ai/ai.h"
#include "game/ai/npc_body.h"
#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/detour_mesh.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/nav/nav_mesh_source.h"
#include "platform/engine/nav/navigation_system.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/runtime/standard_systems.h"
#include "platform/kit/npc/kit_npc_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

// A square floor sized for one agent per 36 m², factions 2 and 3 mixed at random: every agent has hostiles within
// its 30 m engagement range and most of them fight. The NPC weapons do no damage, so the fight goes on.
struct Arena {
  explicit Arena(int n) : world(engine::WorldDef{40}), count(n) {
    engine::LogSink::setEcho(false);
    engine::NavigationDef nav;
    nav.maxAgents = n + 8;
    nav.maxAgentRadius = 2.0f;
    world.addSystem<engine::NavigationSystem>(nav);
    engine::StandardSystemsDef def;
    def.ui = false;
    engine::addStandardSystems(world, def);
    side = std::max(24.0f, std::sqrt(static_cast<float>(n) * 36.0f));
    world.scenes().registerScene(0, {"arena", [this](engine::Scene& s) { build(s); }});
    world.scenes().loadNow(0);
    world.runSeconds(3.0);  // spawned, engaged, shots under way
  }

  void build(engine::Scene& s) {
    auto& floor = s.createObject("Floor");
    floor.addComponent<engine::NavMeshSource>().geometry.addGround({0.0f, 0.0f, 0.0f}, side, side);
    auto& box = s.createObject("FloorBox");
    box.transform().setPosition({0.0f, -0.5f, 0.0f});
    box.addComponent<engine::BoxCollider>(glm::vec3(side, 1.0f, side));
    s.createObject(std::string(kit::KitNpcRegistry::kObjectName)).addComponent<kit::KitNpcRegistry>();
    // Where the player would hear from: agents beyond the navigation's far distance of it steer more cheaply.
    auto& ears = s.createObject("Listener");
    ears.transform().setPosition({0.0f, 1.6f, 0.0f});
    ears.addComponent<engine::AudioListener>();
    game::NpcBodyDef body;
    body.damage = 0.0f;
    body.animator = game::npcAnimator().controller;
    uint64_t state = 99;
    const auto uniform = [&state] {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
    };
    for (int i = 0; i < count; ++i) {
      game::AIConfig c;
      c.factionNum = 2 + (i % 2);
      c.eyeHeight = 1.6f;
      engine::GameObject& go = s.createObject("Npc" + std::to_string(i));
      go.transform().setPosition({(uniform() - 0.5f) * (side - 2.0f), 0.0f, (uniform() - 0.5f) * (side - 2.0f)});
      go.transform().setRotation(engine::math::euler(0.0f, uniform() * 360.0f, 0.0f));
      agents.push_back(&game::buildNpcBody(go, body, c));
    }
  }

  int fighting() const {
    int n = 0;
    for (const game::AI* a : agents)
      if (a->routine() == game::AIRoutine::Attack) ++n;
    return n;
  }

  engine::World world;
  int count;
  float side = 24.0f;
  std::vector<game::AI*> agents;
};

// One iteration of an agent's watch loop, without its wait: the sight check, the registry's search and a path
// request to a point that alternates, so every call asks for a new path.
void BM_AgentIteration(benchmark::State& state) {
  Arena arena(50);
  game::AI& ai = *arena.agents[0];
  ai.stopAllRoutines();
  ai.attackFinished = true;
  kit::KitNpcRegistry& registry = *ai.RegistryComponent;
  const glm::vec3 home = ai.transform().position();
  int flip = 0;
  for (auto _ : state) {
    ai.LookForTarget();
    registry.findClosestTarget(ai.gameObject(), ai, ai.transform().position(), ai.attackRangeAmt, ai.factionNum);
    ai.moveSpeed = ai.config().runSpeed;
    ai.TravelToPoint(home + glm::vec3((flip ^= 1) != 0 ? 4.0f : -4.0f, 0.0f, 3.0f));
    benchmark::DoNotOptimize(ai.targetVisible);
  }
  state.counters["sight_hits"] = static_cast<double>(ai.sightHits.size());
}
BENCHMARK(BM_AgentIteration)->Unit(benchmark::kMicrosecond);

// Whole frames of the arena (routines, physics, the crowd, animators): the mean, the worst frame and the cost per
// agent.
void BM_ArenaFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Arena arena(n);
  double worst = 0.0;
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    arena.world.step();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    worst = std::max(worst, ms);
    total += ms;
  }
  state.counters["worst_ms"] = worst;
  state.counters["per_agent_us"] = total * 1000.0 / (static_cast<double>(state.iterations()) * n);
  state.counters["fighting"] = arena.fighting();
  if (const engine::nav::Crowd* crowd = arena.world.system<engine::NavigationSystem>()->crowd()) {
    state.counters["far"] = crowd->agentsWith(engine::nav::Avoidance::Cheap);
    state.counters["unsampled"] = crowd->agentsWith(engine::nav::Avoidance::None);
  }
}
BENCHMARK(BM_ArenaFrame)->Arg(6)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The arena's frames and raw DetourCrowd's updates in turn, on the arena's own mesh with as many agents placed
// where the arena's stand, each sent to a new point nearby every 0.3 s as the agents' loops do: what the agents
// cost beyond moving that many agents.
struct RawCrowd {
  RawCrowd(const Arena& arena) : crowd(dtAllocCrowd()) {
    const engine::nav::NavMesh* mesh = arena.world.system<engine::NavigationSystem>()->mesh();
    crowd->init(arena.count + 8, 2.0f, mesh->impl().mesh);  // the navigation system's default radius
    crowd->getEditableFilter(0)->setIncludeFlags(engine::nav::kPolyFlagWalk);
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.adaptiveDivs = 7;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &oa);
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.8f;
    p.maxSpeed = 6.0f;
    p.maxAcceleration = 60.0f;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    for (const game::AI* a : arena.agents) {
      const glm::vec3 at = a->transform().position();
      homes.push_back(at);
      crowd->addAgent(&at.x, &p);
    }
  }
  ~RawCrowd() { dtFreeCrowd(crowd); }
  void frame() {
    if (frames++ % 12 == 0) {
      const dtQueryFilter* filter = crowd->getFilter(0);
      for (size_t i = 0; i < homes.size(); ++i) {
        const glm::vec3 target = homes[i] + glm::vec3((frames / 12) % 2 == 0 ? 3.0f : -3.0f, 0.0f, 2.0f);
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->getNavMeshQuery()->findNearestPoly(&target.x, &engine::nav::kDefaultSearchExtents.x, filter, &ref,
                                                  nearest);
        crowd->requestMoveTarget(static_cast<int>(i), ref, nearest);
      }
    }
    crowd->update(1.0f / 40.0f, nullptr);
  }
  dtCrowd* crowd;
  std::vector<glm::vec3> homes;
  int frames = 0;
};

void BM_ArenaVsRawCrowd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Arena arena(n);
  RawCrowd raw(arena);
  for (int i = 0; i < 40; ++i) raw.frame();
  Clock::duration ours{}, detour{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    arena.world.step();
    const auto t1 = Clock::now();
    raw.frame();
    const auto t2 = Clock::now();
    ours += t1 - t0;
    detour += t2 - t1;
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["arena_us"] = std::chrono::duration<double, std::micro>(ours).count() / it;
  state.counters["raw_crowd_us"] = std::chrono::duration<double, std::micro>(detour).count() / it;
  state.counters["ratio"] =
      std::chrono::duration<double>(ours).count() / std::max(1e-12, std::chrono::duration<double>(detour).count());
}
BENCHMARK(BM_ArenaVsRawCrowd)->Arg(50)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
