// The off-screen indicator overlay: placing 100 indicators whose targets are all off screen (the
// overlay's own late step), and a whole frame with the UI drawing them.
// Target: 100 off-screen indicators <= 0.1 ms a frame for the overlay's step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/overlays/indicator_overlay.h"

namespace {

struct Scene {
  engine::World world{engine::WorldDef{40}};
  overlays::IndicatorOverlay* overlay = nullptr;
  engine::GameObject* camera = nullptr;
  explicit Scene(int n) {
    engine::LogSink::setEcho(false);
    world.addSystem<engine::UiSystem>(world);
    world.scenes().registerScene(2, {"Gameplay", [](engine::Scene&) {}});
    world.scenes().loadNow(2);
    camera = &world.createObject("Camera");
    camera->tag = "MainCamera";
    camera->addComponent<engine::Camera>();
    overlay = &world.createObject("Indicators").addComponent<overlays::IndicatorOverlay>();
    for (int i = 0; i < n; ++i) {
      // A ring around the camera, none of it in view once the camera looks up.
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      engine::GameObject& t = world.createObject("T");
      t.transform().setPosition({40.0f * std::cos(a), 0.0f, 40.0f * std::sin(a)});
      overlay->addIndicator(t.transform(), i % 4);
    }
    camera->transform().setRotation(glm::angleAxis(glm::radians(-89.0f), glm::vec3(1, 0, 0)));
    world.step();
  }
};

void BM_PlaceOffScreenIndicators(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  float yaw = 0.0f;
  for (auto _ : state) {
    // Turning a little each time, as a player does, so arrows move and change direction.
    yaw += 1.0f;
    s.camera->transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                                      glm::angleAxis(glm::radians(-89.0f), glm::vec3(1, 0, 0)));
    s.overlay->place();
  }
  state.counters["indicators"] = static_cast<double>(s.overlay->indicatorCount());
}
BENCHMARK(BM_PlaceOffScreenIndicators)->Arg(100);

void BM_FrameWithOffScreenIndicators(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.world.step();
}
BENCHMARK(BM_FrameWithOffScreenIndicators)->Arg(0)->Arg(100);

}  // namespace
