// Navigation: crowd updates through engine::nav against raw DetourCrowd, baking a 100 m level, and memory.
#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/engine/nav/crowd.h"
#include "platform/engine/nav/detour_mesh.h"
#include "platform/engine/nav/nav_mesh.h"

namespace {

// Counting allocators for Detour and Recast: a size header before every block.
std::atomic<size_t> gDetourLive{0};
std::atomic<size_t> gRecastLive{0};
std::atomic<size_t> gRecastPeak{0};
// Larger than the size_t it holds so that, where malloc aligns to 16 bytes, the pointer handed out
// after the header is aligned just as well.
constexpr size_t kHeader = 16;

// Counts the bytes asked for, without the header, so the live figures match what the library
// requested. A failed malloc leaves the counter untouched and returns null.
void* countedAlloc(size_t size, std::atomic<size_t>& live) {
  auto* p = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!p) return nullptr;
  *reinterpret_cast<size_t*>(p) = size;
  live += size;
  return p + kHeader;
}
// Takes only pointers that countedAlloc returned, with the same counter they were added to: the
// size to subtract is read from the header just before the block. Null is ignored and counts as 0.
size_t countedFree(void* ptr, std::atomic<size_t>& live) {
  if (!ptr) return 0;
  auto* p = static_cast<unsigned char*>(ptr) - kHeader;
  const size_t size = *reinterpret_cast<size_t*>(p);
  live -= size;
  std::free(p);
  return size;
}
void* detourAlloc(size_t size, dtAllocHint) { return countedAlloc(size, gDetourLive); }
void detourFree(void* p) { countedFree(p, gDetourLive); }
void* recastAlloc(size_t size, rcAllocHint) {
  void* p = countedAlloc(size, gRecastLive);
  size_t peak = gRecastPeak.load();
  // Raises the peak without a lock. A failed exchange reloads `peak`, so the loop ends once this
  // thread has stored its value or another has stored one at least as high as the live count.
  while (gRecastLive > peak && !gRecastPeak.compare_exchange_weak(peak, gRecastLive)) {
  }
  return p;
}
void recastFree(void* p) { countedFree(p, gRecastLive); }

// Installed before main, so every Detour block is allocated and freed by the same pair.
const bool kAllocInstalled = [] {
  // A block from the default allocator that reached countedFree would have its size read from
  // memory before the block, hence the swap ahead of any allocation.
  dtAllocSetCustom(detourAlloc, detourFree);
  rcAllocSetCustom(recastAlloc, recastFree);
  return true;
}();

// 100 m × 100 m floor with a 6 × 6 grid of 3 m boxes and a few long walls.
engine::nav::NavGeometry bigLevel() {
  engine::nav::NavGeometry g;
  g.addGround({0.0f, 0.0f, 0.0f}, 100.0f, 100.0f);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      // Centres run from -37.5 to 37.5 in steps of 15, and half extents of 1.5 leave 12 m between
      // neighbouring boxes. The centre height of 1.5 stands them on the floor.
      g.addObstacle({{-37.5f + 15.0f * i, 1.5f, -37.5f + 15.0f * j}, {1.5f, 1.5f, 1.5f}});
    }
  }
  g.addObstacle({{0.0f, 1.5f, -20.0f}, {20.0f, 1.5f, 0.3f}});
  g.addObstacle({{0.0f, 1.5f, 20.0f}, {20.0f, 1.5f, 0.3f}});
  g.addObstacle({{-20.0f, 1.5f, 0.0f}, {0.3f, 1.5f, 12.0f}});
  return g;
}

const engine::nav::NavMesh& sharedMesh() {
  // Baked once, on first use, and kept until exit, so crowds can hold references to it. A failed
  // bake aborts, as no crowd could be built without it.
  static const std::unique_ptr<engine::nav::NavMesh> mesh = [] {
    auto r = engine::nav::NavMesh::bake(bigLevel());
    if (!r) std::abort();
    return std::move(r.mesh);
  }();
  return *mesh;
}

// Fixed pseudo-random points on the mesh, the same sequence for both crowds.
class Points {
 public:
  explicit Points(const engine::nav::NavMesh& mesh) : m_mesh(mesh) {}
  // Draws x and z in [-48, 48), 2 m inside the floor's edge, until one lands on the mesh. A
  // rejected pair still advances the generator, and the mesh needs walkable ground in that square
  // for the loop to end.
  engine::nav::MeshPoint next() {
    for (;;) {
      const float x = uniform() * 96.0f - 48.0f;
      const float z = uniform() * 96.0f - 48.0f;
      const auto p = m_mesh.nearestPoint({x, 0.0f, z}, {1.0f, 2.0f, 1.0f});
      if (p.found && p.overPoly) return p;
    }
  }

 private:
  float uniform() {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    // The top 24 bits fit a float exactly, so the result stays below 1. A shifted value of 2^23
    // gives 0.5, which next() turns into coordinate 0.
    return static_cast<float>(m_state >> 40) / static_cast<float>(1ull << 24);
  }
  const engine::nav::NavMesh& m_mesh;
  uint64_t m_state = 12345;
};

constexpr float kDt = 1.0f / 40.0f;
constexpr int kRetargetEvery = 400;  // frames; 10 s of walking between new destinations

struct OurCrowd {
  explicit OurCrowd(int n) : crowd(sharedMesh(), def(n)), points(sharedMesh()) {
    // Start positions use the first n points and the first destinations the next n. RawCrowd draws
    // in the same order, which gives both crowds the same routes; change one and the other must
    // follow.
    for (int i = 0; i < n; ++i) agents.push_back(crowd.add(points.next().position, agentDef()));
    retarget();
  }
  static engine::nav::CrowdDef def(int n) {
    engine::nav::CrowdDef d;
    d.maxAgents = n;
    d.maxAgentRadius = 0.5f;
    return d;
  }
  static engine::nav::AgentDef agentDef() {
    // These values are repeated in RawCrowd's agent parameters and have to stay equal for the
    // comparison to hold.
    engine::nav::AgentDef a;
    a.radius = 0.4f;
    a.speed = 3.5f;
    a.acceleration = 8.0f;
    return a;
  }
  void retarget() {
    for (auto a : agents) crowd.setDestination(a, points.next().position);
  }
  void frame() {
    // The retarget falls inside the timed frame. After the 40 warm-up frames of BM_CrowdUpdate,
    // the first one comes in the 360th measured frame.
    if (++frames % kRetargetEvery == 0) retarget();
    crowd.update(kDt);
  }
  engine::nav::Crowd crowd;
  Points points;
  std::vector<engine::nav::AgentHandle> agents;
  int frames = 0;
};

// The same workload straight on DetourCrowd, set up as engine::nav::Crowd sets it up.
struct RawCrowd {
  explicit RawCrowd(int n) : crowd(dtAllocCrowd()), points(sharedMesh()) {
    crowd->init(n, 0.5f, sharedMesh().impl().mesh);
    crowd->getEditableFilter(0)->setIncludeFlags(engine::nav::kPolyFlagWalk);
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.adaptiveDivs = 7;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &oa);
    // Zeroing also selects query filter 0 and avoidance set 0, the two slots configured above.
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 2.0f;
    p.maxSpeed = 3.5f;
    p.maxAcceleration = 8.0f;
    // With a radius of 0.4 m this is 4.8 m, and the path optimization range below is 12 m.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    for (int i = 0; i < n; ++i) {
      const glm::vec3 at = points.next().position;
      // A new crowd fills its slots from 0 upwards, so the agents get indices 0 to n-1, which
      // retarget() relies on instead of storing them.
      crowd->addAgent(&at.x, &p);
    }
    // Must be set before retarget(), which loops up to it and would otherwise give no agent a
    // target.
    count = n;
    retarget();
  }
  ~RawCrowd() { dtFreeCrowd(crowd); }
  void retarget() {
    const dtQueryFilter* filter = crowd->getFilter(0);
    for (int i = 0; i < count; ++i) {
      const auto target = points.next();
      // Resolve the polygon as the wrapper does, so both pay for the same query.
      dtPolyRef ref = 0;
      float nearest[3];
      crowd->getNavMeshQuery()->findNearestPoly(&target.position.x, &engine::nav::kDefaultSearchExtents.x, filter, &ref,
                                                nearest);
      // If the search found no polygon, `ref` is still 0 and Detour refuses the request without
      // reading `nearest`.
      crowd->requestMoveTarget(i, ref, nearest);
    }
  }
  void frame() {
    if (++frames % kRetargetEvery == 0) retarget();
    crowd->update(kDt, nullptr);
  }
  dtCrowd* crowd;
  Points points;
  int count = 0;
  int frames = 0;
};

template <typename C>
void BM_CrowdUpdate(benchmark::State& state) {
  C c(static_cast<int>(state.range(0)));
  for (int i = 0; i < 40; ++i) c.frame();  // past the first path requests
  for (auto _ : state) c.frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_TEMPLATE(BM_CrowdUpdate, OurCrowd)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CrowdUpdate, RawCrowd)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Both crowds stepped in turn within each iteration, so machine noise hits both alike; reports the ratio.
void BM_CrowdRatio(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OurCrowd ours(n);
  RawCrowd raw(n);
  // Equal warm-up keeps the two frame counters in step, so both crowds retarget in the same
  // measured iteration.
  for (int i = 0; i < 40; ++i) {
    ours.frame();
    raw.frame();
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, rawTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours.frame();
    // One reading ends our frame and starts the raw one, so no time between them goes uncounted.
    const auto t1 = Clock::now();
    raw.frame();
    const auto t2 = Clock::now();
    oursTime += t1 - t0;
    rawTime += t2 - t1;
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / it;
  state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTime).count() / it;
  // A ratio of total times, so slow frames weigh in by their length: 1,200 us against 1,000 us
  // gives 1.2. The tiny floor prevents division by zero.
  state.counters["ratio"] =
      std::chrono::duration<double>(oursTime).count() / std::max(1e-12, std::chrono::duration<double>(rawTime).count());
}
BENCHMARK(BM_CrowdRatio)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_Bake100m(benchmark::State& state) {
  const engine::nav::NavGeometry level = bigLevel();
  int polys = 0;
  for (auto _ : state) {
    // Restarting the peak from what is live now makes the reported figure that of the last bake,
    // including any Recast memory already held when it began.
    gRecastPeak = gRecastLive.load();
    auto r = engine::nav::NavMesh::bake(level);
    if (!r) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    polys = r.mesh->polygonCount();
    benchmark::DoNotOptimize(r.mesh.get());
  }
  state.counters["polygons"] = polys;
  state.counters["bake_peak_MB"] = static_cast<double>(gRecastPeak.load()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Bake100m)->Unit(benchmark::kMillisecond);

// Live Detour memory of the 100 m mesh plus a 500-agent crowd that has paths, and the wrapper's own bookkeeping.
void BM_Memory(benchmark::State& state) {
  for (auto _ : state) {
    // Subtracting this baseline leaves out Detour blocks that are already live, such as the shared
    // mesh.
    const size_t before = gDetourLive.load();
    auto r = engine::nav::NavMesh::bake(bigLevel());
    const size_t afterMesh = gDetourLive.load();
    size_t total = 0, bookkeeping = 0;
    {
      engine::nav::CrowdDef def;
      def.maxAgents = 500;
      engine::nav::Crowd crowd(*r.mesh, def);
      Points points(*r.mesh);
      std::vector<engine::nav::AgentHandle> agents;
      for (int i = 0; i < 500; ++i) agents.push_back(crowd.add(points.next().position));
      for (auto a : agents) crowd.setDestination(a, points.next().position);
      for (int i = 0; i < 40; ++i) crowd.update(kDt);
      bookkeeping = crowd.bookkeepingBytes();
      // Read while the crowd still exists, because its Detour blocks are freed at the end of this
      // scope. The wrapper's bookkeeping is added separately, as the counter sees only what goes
      // through Detour's allocator.
      total = gDetourLive.load() - before + bookkeeping;
    }
    state.counters["mesh_MB"] = static_cast<double>(afterMesh - before) / (1024.0 * 1024.0);
    state.counters["total_MB"] = static_cast<double>(total) / (1024.0 * 1024.0);
    state.counters["wrapper_KB"] = static_cast<double>(bookkeeping) / 1024.0;
  }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
