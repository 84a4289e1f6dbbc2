// Engine core costs: a frame of many components, many named calls coming due, many routines
// resuming, scheduling and cancelling against a large pending set.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace {

struct Empty : engine::Component {
  QV_COMPONENT(Empty)
 public:
  int calls = 0;
  void update() override {}
  void Ping() { ++calls; }
  void Pong() { ++calls; }
  engine::Routine Sleeper(float seconds) {
    for (;;) co_await engine::waitSeconds(seconds);
  }
  engine::Routine Framer() {
    for (;;) co_await engine::nextFrame();
  }
  engine::Routine Child() { co_await engine::nextFrame(); }
  engine::Routine Parent() {
    for (;;) co_await Child();
  }
};
const engine::MethodTable& Empty::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("Ping", &Empty::Ping)
                                           .method("Pong", &Empty::Pong);
  return t;
}

std::vector<Empty*> populate(engine::World& world, int n) {
  std::vector<Empty*> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(&world.createObject("c").addComponent<Empty>());
  world.step();  // start them all
  return out;
}

// Target: 10,000 components with an empty per-frame callback <= 0.5 ms a frame.
void BM_FrameOfComponents(benchmark::State& state) {
  engine::World world({40});
  populate(world, static_cast<int>(state.range(0)));
  for (auto _ : state) world.step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Target: 10,000 named calls coming due in one frame <= 2 ms (the frame includes 10,000 updates).
void BM_NamedCallsDueInOneFrame(benchmark::State& state) {
  engine::World world({40});
  const auto comps = populate(world, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (Empty* c : comps) c->invoke("Ping", 0.0f);
    state.ResumeTiming();
    world.step();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NamedCallsDueInOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Scheduling and cancelling one call must not grow with the number pending.
void BM_ScheduleAndCancelAgainstPending(benchmark::State& state) {
  engine::World world({40});
  const auto comps = populate(world, 1000);
  const auto pending = static_cast<int>(state.range(0));
  for (int i = 0; i < pending; ++i)
    comps[static_cast<size_t>(i) % comps.size()]->invoke("Ping", 1000.0f + static_cast<float>(i));
  Empty& probe = world.createObject("probe").addComponent<Empty>();
  for (auto _ : state) {
    probe.invoke("Ping", 5.0f);
    probe.cancelInvoke("Ping");
  }
  state.counters["pending"] = pending;
}
BENCHMARK(BM_ScheduleAndCancelAgainstPending)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

// Target: with 10,000 calls pending on the same component, scheduling and cancelling one more (by name) and
// asking whether it is pending cost <= 2x what they cost with 10 pending.
void BM_CancelOnOneComponent(benchmark::State& state) {
  engine::World world({40});
  Empty& c = world.createObject("c").addComponent<Empty>();
  world.step();
  const auto pending = static_cast<int>(state.range(0));
  for (int i = 0; i < pending; ++i) c.invoke("Ping", 1000.0f + static_cast<float>(i));
  for (auto _ : state) {
    c.invoke("Pong", 5.0f);
    benchmark::DoNotOptimize(c.isInvoking("Pong"));
    c.cancelInvoke("Pong");
  }
  state.counters["pending"] = pending;
}
BENCHMARK(BM_CancelOnOneComponent)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// Target: 10,000 suspended routines resumed <= 0.5 ms (all come due in the measured frame; the frame includes
// 10,000 empty updates). Arg 0: waits of zero seconds; 1: one frame; 2: until a nested routine ends (that
// routine waits one frame); 3: one frame period in seconds (through the timer heap).
void BM_RoutinesResumed(benchmark::State& state) {
  engine::World world({40});
  const auto comps = populate(world, 10000);
  for (Empty* c : comps) {
    switch (state.range(0)) {
      case 0:
        c->startRoutine(c->Sleeper(0.0f), "Sleeper");
        break;
      case 1:
        c->startRoutine(c->Framer(), "Framer");
        break;
      case 2:
        c->startRoutine(c->Parent(), "Parent");
        break;
      default:
        c->startRoutine(c->Sleeper(1.0f / 40.0f), "Sleeper");
        break;
    }
  }
  world.step();
  for (auto _ : state) world.step();
  state.SetItemsProcessed(state.iterations() * 10000);
  state.SetLabel(state.range(0) == 0   ? "zero seconds"
                 : state.range(0) == 1 ? "next frame"
                 : state.range(0) == 2 ? "nested routine"
                                       : "one frame period");
}
BENCHMARK(BM_RoutinesResumed)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// A chain of `depth` objects, each offset and turned, so every level does real arithmetic.
std::vector<engine::Transform*> chainOf(engine::World& world, int depth) {
  std::vector<engine::Transform*> chain;
  engine::GameObject* parent = nullptr;
  for (int i = 0; i < depth; ++i) {
    engine::GameObject& go = world.createObject("t", parent);
    go.transform().setLocalPosition({0.1f, 0.2f, 0.3f});
    go.transform().setLocalEulerAngles({1.0f, 2.0f, 3.0f});
    chain.push_back(&go.transform());
    parent = &go;
  }
  return chain;
}

// Target: world position + rotation of the deepest object at depth 24 <= 2x the cost at depth 1.
void BM_TransformRead(benchmark::State& state) {
  engine::World world({40});
  const auto chain = chainOf(world, static_cast<int>(state.range(0)));
  const engine::Transform& leaf = *chain.back();
  for (auto _ : state) {
    benchmark::DoNotOptimize(leaf.position());
    benchmark::DoNotOptimize(leaf.rotation());
  }
}
BENCHMARK(BM_TransformRead)->Arg(1)->Arg(2)->Arg(6)->Arg(12)->Arg(24)->Unit(benchmark::kNanosecond);

// The root moves before every read: the read recomputes the chain once (no target; the cost of a change).
void BM_TransformReadAfterRootMoved(benchmark::State& state) {
  engine::World world({40});
  const auto chain = chainOf(world, static_cast<int>(state.range(0)));
  const engine::Transform& leaf = *chain.back();
  float x = 0.0f;
  for (auto _ : state) {
    chain.front()->setLocalPosition({x += 0.001f, 0.0f, 0.0f});
    benchmark::DoNotOptimize(leaf.position());
    benchmark::DoNotOptimize(leaf.rotation());
  }
}
BENCHMARK(BM_TransformReadAfterRootMoved)->Arg(1)->Arg(6)->Arg(24)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::LogSink::setEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
