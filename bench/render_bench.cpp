// Drawing costs: gathering a frame's renderers, and whole frames in an offscreen window (Mesa's
// llvmpipe on machines without a GPU) for a few scene sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/desktop/desktop.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_scene.h"

namespace {

// A grid of boxes, spheres and capsules on a floor, seen from above and behind.
void buildScene(engine::World& world, int renderers) {
  engine::LogSink::setEcho(false);
  auto& cam = world.createObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setPosition({0, 30, -60});
  cam.transform().setEulerAngles({25, 0, 0});
  cam.addComponent<engine::Camera>();
  world.createObject("Sun").addComponent<engine::Light>().transform().setEulerAngles({50, 30, 0});
  auto& floor = world.createObject("Floor");
  floor.transform().setLocalScale({20, 1, 20});
  floor.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Plane, glm::vec4(0.4f, 0.45f, 0.4f, 1));
  const engine::PrimitiveShape shapes[] = {engine::PrimitiveShape::Box, engine::PrimitiveShape::Sphere,
                                           engine::PrimitiveShape::Capsule};
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(renderers))));
  for (int i = 0; i < renderers; ++i) {
    auto& go = world.createObject("Prop");
    go.transform().setPosition(
        {static_cast<float>(i % side - side / 2) * 2.5f, 1.0f, static_cast<float>(i / side - side / 2) * 2.5f});
    go.addComponent<engine::MeshRenderer>(shapes[i % 3],
                                          glm::vec4(0.2f + 0.1f * static_cast<float>(i % 7), 0.3f, 0.6f, 1.0f));
  }
}

void BM_GatherRenderScene(benchmark::State& state) {
  engine::World world({60});
  buildScene(world, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::RenderScene scene = engine::gatherRenderScene(world, 16.0f / 9.0f);
    benchmark::DoNotOptimize(scene.opaque.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GatherRenderScene)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One iteration is one frame: a run of N + 1 frames minus a run of 1 frame, so the window's
// creation is not counted.
void BM_OffscreenFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::World world({0});  // no frame-rate cap
  buildScene(world, static_cast<int>(state.range(0)));
  desktop::DesktopDef def;
  def.width = 1280;
  def.height = 720;
  def.vsync = false;
  def.fixedTimestep = true;
  constexpr int kFrames = 30;
  std::string renderer;
  for (auto _ : state) {
    const auto run = [&](int frames) {
      def.maxFrames = frames;
      const auto t0 = std::chrono::steady_clock::now();
      const desktop::RunResult r = desktop::runWindowed(world, def);
      renderer = r.glRenderer;
      if (!r.status) state.SkipWithError(r.status.message.c_str());
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const double one = run(1);
    const double many = run(kFrames + 1);
    state.SetIterationTime((many - one) / kFrames);
  }
  state.SetLabel(renderer);
}
BENCHMARK(BM_OffscreenFrame)
    ->Arg(0)
    ->Arg(500)
    ->Arg(2000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
