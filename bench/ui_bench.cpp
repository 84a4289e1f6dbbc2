// UI costs per frame: building the draw list of a menu and hit-testing a press, in a scene that
// also holds thousands of non-UI objects (the gameplay scene with its overlay canvas).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"

namespace {

// A canvas with `panels` panels of 20 labelled buttons each, beside `props` plain objects.
void populate(engine::World& world, int panels, int props) {
  engine::Scene& scene = world.scenes().persistent();
  for (int i = 0; i < props; ++i) scene.createObject("prop" + std::to_string(i));
  engine::UiBuilder b(scene);
  engine::GameObject& canvas = b.canvas();
  for (int p = 0; p < panels; ++p) {
    engine::GameObject& panel =
        b.panel(canvas, {.name = "Panel" + std::to_string(p), .background = {0.1f, 0.1f, 0.1f, 1.0f}});
    for (int k = 0; k < 20; ++k)
      b.button(panel,
               {.name = "Btn" + std::to_string(k),
                .layout = engine::UiLayout::at(
                    engine::Anchor::TopLeft, {10.0f + 60.0f * float(k % 10), 10.0f + 60.0f * float(k / 10)}, {50, 50}),
                .label = std::to_string(k)});
  }
}

// Target: a 200-button menu next to 5,000 props <= 0.25 ms per draw list.
void BM_DrawList(benchmark::State& state) {
  engine::LogSink::setEcho(false);
  engine::World world({40});
  auto& ui = world.addSystem<engine::UiSystem>(world);
  populate(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  world.step();
  engine::DrawList list;
  for (auto _ : state) {
    ui.buildDrawList(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_DrawList)->Args({10, 0})->Args({10, 5000})->Unit(benchmark::kMicrosecond);

// Target: one hit test in the same scene <= 0.1 ms.
void BM_HitTest(benchmark::State& state) {
  engine::LogSink::setEcho(false);
  engine::World world({40});
  auto& ui = world.addSystem<engine::UiSystem>(world);
  populate(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  world.step();
  for (auto _ : state) benchmark::DoNotOptimize(ui.hitTest({35, 35}));
}
BENCHMARK(BM_HitTest)->Args({10, 0})->Args({10, 5000})->Unit(benchmark::kMicrosecond);

}  // namespace
