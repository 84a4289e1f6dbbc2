// UI costs per frame: building the draw list of a menu and hit-testing a press, in a scene that
// also holds thousands of non-UI objects (the gameplay scene with its overlay canvas); and whole drawn frames
// of the game's main menu and of a match's HUD, with the UI unchanged and with one change a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "bench/game_world.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/text.h"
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

enum class Frame { Headless, Unchanged, OneChange };

// One frame as a front end runs it, without the renderer: step, then ask for the draw list.
// Scenes: the main menu; mission 0's match; the same match held still (time scale 0, as while paused), where
// nothing on the HUD moves. Frames:
// - Headless: no list asked for (what a drawn frame is compared against);
// - Unchanged: the list asked for each frame, nothing changed from outside;
// - OneChange: a shown text gets another string before each frame, so each drawn frame rebuilds the list.
// `ui_us` is the time of the drawList() call alone, per frame; `builds_per_frame` how many frames built a list
// (a running match's HUD moves its own map markers and arrows, so most of its frames rebuild by themselves).
void BM_DrawnFrame(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const auto kind = static_cast<Frame>(state.range(1));
  static const char* const kScenes[] = {"menu", "match", "match held still"};
  state.SetLabel(std::string(kScenes[scene]) + "/" +
                 (kind == Frame::Headless    ? "headless"
                  : kind == Frame::Unchanged ? "unchanged"
                                             : "one change"));
  bench::GameWorld g(scene == 0 ? app::kMainMenuScene : app::kGameplayScene, false);
  if (!g.world.scenes().loadError().empty()) {
    state.SkipWithError(g.world.scenes().loadError().c_str());
    return;
  }
  auto* ui = g.world.system<engine::UiSystem>();
  if (ui == nullptr) {
    state.SkipWithError("no UI system");
    return;
  }
  for (int i = 0; i < 60; ++i) g.world.step();  // starts, first layout, the match's first second
  if (scene == 2) g.world.time().setTimeScale(0.0f);
  (void)ui->drawList();
  // The first text the list shows, whose string the OneChange case alternates.
  engine::Text* changed = nullptr;
  for (engine::Text* t : g.world.findObjectsOfType<engine::Text>())
    for (const engine::DrawCommand& c : ui->drawList().commands)
      if (changed == nullptr && c.kind == engine::DrawKind::Text && c.objectId == t->gameObject().id()) changed = t;
  if (kind == Frame::OneChange && changed == nullptr) {
    state.SkipWithError("no text shown");
    return;
  }
  const std::string strings[2] = {changed != nullptr ? changed->text.get() : std::string(), "changed"};
  const uint64_t buildsBefore = ui->drawListBuilds();
  uint64_t frames = 0;
  std::chrono::steady_clock::duration inUi{};
  for (auto _ : state) {
    if (kind == Frame::OneChange) changed->text = strings[++frames % 2];
    g.world.step();
    if (kind != Frame::Headless) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(ui->drawList().commands.data());
      inUi += std::chrono::steady_clock::now() - start;
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["ui_us"] = std::chrono::duration<double, std::micro>(inUi).count() / n;
  state.counters["builds_per_frame"] = static_cast<double>(ui->drawListBuilds() - buildsBefore) / n;
  state.counters["commands"] = static_cast<double>(ui->drawList().commands.size());
}
BENCHMARK(BM_DrawnFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
