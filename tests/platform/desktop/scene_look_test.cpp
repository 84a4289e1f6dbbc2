// The look in an offscreen window: a box's shadow on the floor, sky and fog from the environment,
// a procedural texture on a wall, and static renderers merged and culled (counted in draw calls).
#include <cmath>
#include <functional>
#include <vector>

#include "desktop_fixture.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/environment.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"

namespace {

using qvtest::DesktopTest;

constexpr int kW = 320;
constexpr int kH = 240;

int brightness(glm::ivec3 c) { return c.x + c.y + c.z; }

class SceneLook : public DesktopTest {
 protected:
  // A camera 8 m up looking straight down at a grey floor, lit from straight above.
  void topDown(engine::World& world) {
    auto& cam = world.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 8, 0});
    cam.transform().setEulerAngles({90, 0, 0});
    cam.addComponent<engine::Camera>();
    auto& sun = world.createObject("Sun");
    sun.transform().setEulerAngles({90, 0, 0});
    auto& light = sun.addComponent<engine::Light>();
    light.color = {1, 1, 1};
    light.ambient = 0.3f;
    light.shadowStrength = 1.0f;
    auto& floor = world.createObject("Floor");
    floor.transform().setLocalScale({3, 1, 3});
    floor.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Plane, glm::vec4(0.8f, 0.8f, 0.8f, 1));
  }
  desktop::DesktopDef def(int frames = 2) const {
    desktop::DesktopDef d;
    d.width = kW;
    d.height = kH;
    d.vsync = false;
    d.resizable = false;
    d.fixedTimestep = true;
    d.screenshotPath = (dir / "shot.png").string();
    d.screenshotAt = 0.0;
    d.maxFrames = frames;
    return d;
  }
};

TEST_F(SceneLook, ABoxShadowsTheFloorWhereTheSlantedLightFallsPastIt) {
  engine::World world({40});
  topDown(world);
  // The light travels 45 degrees down towards +x: a box 3 m up at x = -2 shadows the floor near x = +1.
  world.find("Sun")->transform().setEulerAngles({45, 90, 0});
  auto& box = world.createObject("Box");
  box.transform().setPosition({-2.0f, 3.0f, 0.0f});
  box.transform().setLocalScale({0.8f, 0.8f, 0.8f});
  box.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4(0.2f, 0.2f, 0.9f, 1));
  const desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  const double pxPerMetre = (kH / 2.0) / (8.0 * std::tan(glm::radians(30.0)));
  const int shadowX = kW / 2 + static_cast<int>(std::lround(1.0 * pxPerMetre));
  const glm::ivec3 shadow = png.at(shadowX, kH / 2);
  const glm::ivec3 besideShadow = png.at(shadowX, kH / 2 + static_cast<int>(2.0 * pxPerMetre));
  const glm::ivec3 otherSide = png.at(kW / 2 - static_cast<int>(std::lround(0.5 * pxPerMetre)), kH / 2);
  EXPECT_LT(brightness(shadow), brightness(besideShadow) * 6 / 10)
      << "shadow " << shadow.x << " lit " << besideShadow.x;
  EXPECT_NEAR(brightness(besideShadow), brightness(otherSide), 6) << "open floor is lit alike everywhere";
  EXPECT_NEAR(besideShadow.x, 162, 6) << "lit floor: 0.8 x (0.3 + 0.7 cos 45 degrees)";
}

TEST_F(SceneLook, SkyAboveTheHorizonAndFogFadingFarBoxesToIt) {
  engine::World world({40});
  auto& cam = world.createObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setPosition({0, 1, 0});
  cam.addComponent<engine::Camera>();
  auto& sun = world.createObject("Sun");
  sun.transform().setEulerAngles({90, 0, 0});
  sun.addComponent<engine::Light>().shadows = false;
  auto& env = world.createObject("Environment").addComponent<engine::RenderEnvironment>();
  env.skyZenith = {0.1f, 0.2f, 0.8f};
  env.skyHorizon = {0.9f, 0.9f, 0.9f};
  env.fogDensity = 0.03f;
  const auto box = [&](float x, float z) {
    auto& go = world.createObject("Box");
    go.transform().setPosition({x, 1, z});
    go.transform().setLocalScale(glm::vec3(z * 0.1f));
    go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4(0.1f, 0.1f, 0.1f, 1));
  };
  box(-0.25f * 5.0f, 5.0f);   // near, left of centre
  box(0.25f * 60.0f, 60.0f);  // far, right of centre, the same size in the picture
  const desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  const glm::ivec3 top = png.at(kW / 2, 2);
  const glm::ivec3 horizon = png.at(2, kH / 2);
  EXPECT_GT(top.z - top.x, 60) << "the zenith's blue at the top";
  EXPECT_GT(horizon.x, 200) << "the pale horizon at eye level";
  const double halfWidthAt1 = std::tan(glm::radians(30.0)) * kW / kH;
  const int offset = static_cast<int>(std::lround(0.25 / halfWidthAt1 * (kW / 2.0)));
  const glm::ivec3 nearBox = png.at(kW / 2 - offset, kH / 2);
  const glm::ivec3 farBox = png.at(kW / 2 + offset, kH / 2);
  EXPECT_LT(brightness(nearBox), 150) << "the near box keeps most of its dark colour";
  EXPECT_GT(brightness(farBox), brightness(nearBox) + 250) << "the far box fades towards the horizon";
}

TEST_F(SceneLook, StaticRenderersAreMergedAndThingsOutOfViewAreNotDrawn) {
  const auto drawsWith = [&](bool isStatic, float z) {
    engine::World world({40});
    topDown(world);
    world.find("Sun")->getComponent<engine::Light>()->shadows = false;
    for (int i = 0; i < 40; ++i) {
      auto& go = world.createObject("Crate");
      // All inside one batching cell (x and z between 0 and 24 m).
      go.transform().setPosition({static_cast<float>(i % 8) + 1.0f, 0.5f, static_cast<float>(i / 8) + 1.0f + z});
      go.transform().setLocalScale(glm::vec3(0.4f));
      auto& r = go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box);
      r.texture = "crate";
      r.isStatic = isStatic;
    }
    const desktop::RunResult res = run(world, def(3));
    return res;
  };
  const desktop::RunResult moving = drawsWith(false, 0.0f);
  QV_REQUIRE_WINDOW(moving);
  const desktop::RunResult merged = drawsWith(true, 0.0f);
  const desktop::RunResult away = drawsWith(false, 200.0f);
  ASSERT_EQ(moving.samples.drawCalls.size(), 3u);
  // Moving crates are drawn one by one (those in view: part of the grid lies off the picture).
  EXPECT_GE(moving.samples.drawCalls.back(), 20);
  EXPECT_LE(merged.samples.drawCalls.back(), 4) << "forty static crates of one texture in one cell: one draw";
  EXPECT_LE(away.samples.drawCalls.back(), 3) << "crates 200 m off to the side of the view are culled";
}

// Moves an object once, at the given frame.
class MoveAt : public engine::Component {
  QV_COMPONENT(MoveAt)
 public:
  int frame = 0;
  int at = 2;
  glm::vec3 to{0.0f};
  void update() override {
    if (++frame == at) gameObject().transform().setPosition(to);
  }
};
const engine::MethodTable& MoveAt::staticMethods() {
  static const engine::MethodTable table(&engine::Component::staticMethods());
  return table;
}

// Each quality as the settings name it; a shadow map kept for a few frames still follows a caster
// that moved before the picture (the box jumps 1.5 m in z on frame 2, the picture is frame 7).
TEST_F(SceneLook, QualitiesShadowAsTheyShouldAndAReusedShadowMapFollowsAMovedCaster) {
  struct Case {
    const char* quality;
    bool shadows;
  };
  for (const Case& c : {Case{"low", false}, Case{"medium", true}, Case{"high", true}}) {
    SCOPED_TRACE(c.quality);
    engine::Application::reset();
    engine::World world({40});
    topDown(world);
    world.find("Sun")->transform().setEulerAngles({45, 90, 0});
    auto& box = world.createObject("Box");
    box.transform().setPosition({-2.0f, 3.0f, 0.0f});
    box.transform().setLocalScale({0.8f, 0.8f, 0.8f});
    box.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4(0.2f, 0.2f, 0.9f, 1));
    box.addComponent<MoveAt>().to = {-2.0f, 3.0f, -1.5f};
    desktop::DesktopDef d = def(10);
    desktop::applyQuality(d, c.quality);
    d.screenshotAt = 6.0 / 40.0;
    const desktop::RunResult r = run(world, d);
    QV_REQUIRE_WINDOW(r);
    const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
    const double pxPerMetre = (kH / 2.0) / (8.0 * std::tan(glm::radians(30.0)));
    const int shadowX = kW / 2 + static_cast<int>(std::lround(1.0 * pxPerMetre));
    // Screen y grows towards -z in this top-down view (the camera's up is +z).
    const auto atZ = [&](double z) { return png.at(shadowX, kH / 2 + static_cast<int>(std::lround(-z * pxPerMetre))); };
    const int lit = brightness(atZ(1.5));
    if (c.shadows) {
      EXPECT_LT(brightness(atZ(-1.5)), lit * 6 / 10) << "the shadow where the box is now";
      EXPECT_NEAR(brightness(atZ(0.0)), lit, 6) << "none where it was";
    } else {
      EXPECT_NEAR(brightness(atZ(-1.5)), lit, 6) << "no shadows at all";
    }
  }
}

// Runs a change once, at the given frame.
class ChangeAt : public engine::Component {
  QV_COMPONENT(ChangeAt)
 public:
  int frame = 0;
  int at = 2;
  std::function<void()> change;
  void update() override {
    if (++frame == at && change) change();
  }
};
const engine::MethodTable& ChangeAt::staticMethods() {
  static const engine::MethodTable table(&engine::Component::staticMethods());
  return table;
}

// The static casters' shadow depth is kept between frames: it must still be drawn again when the
// camera walks off the square it covers, when the light turns and when the static set changes, and
// moving casters must show on top of it, also those outside the picture whose shadow falls into it. Each case changes
// the scene on frame 2; the picture is frame 7. Spots are in metres from the point under the camera (x right, z up in
// the picture).
TEST_F(SceneLook, TheKeptStaticShadowIsRedrawnWhenItsSquareLightOrSetChangesAndMovingCastersShowOnIt) {
  struct Spot {
    float x, z;
  };
  struct Case {
    const char* name;
    std::function<void(engine::World&)> build;  // the casters, and what changes on frame 2
    std::vector<Spot> dark;
    std::vector<Spot> lit;
  };
  const auto box = [](engine::World& world, glm::vec3 at, bool isStatic) -> engine::GameObject& {
    auto& go = world.createObject("Box");
    go.transform().setPosition(at);
    go.transform().setLocalScale({0.8f, 0.8f, 0.8f});
    go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4(0.2f, 0.2f, 0.9f, 1)).isStatic =
        isStatic;
    return go;
  };
  const auto onFrame2 = [](engine::World& world, std::function<void()> change) {
    world.createObject("Change").addComponent<ChangeAt>().change = std::move(change);
  };
  // With the light 45 degrees down towards +x, a box 3 m up shadows the floor 3 m further in x.
  const Case cases[] = {
      {"camera walks 60 m",
       [&](engine::World& world) {
         box(world, {-2.0f, 3.0f, 0.0f}, true);
         box(world, {58.0f, 3.0f, 0.0f}, true);
         engine::GameObject* cam = world.find("Main Camera");
         onFrame2(world, [cam] { cam->transform().setPosition({60.0f, 8.0f, 0.0f}); });
       },
       {{1.0f, 0.0f}},
       {{1.0f, 1.5f}}},
      {"light turns",
       [&](engine::World& world) {
         box(world, {0.0f, 3.0f, 0.0f}, true);
         engine::GameObject* sun = world.find("Sun");
         // Steeper: the shadow moves from 3 m to 1.7 m past the box.
         onFrame2(world, [sun] { sun->transform().setEulerAngles({60, 90, 0}); });
       },
       {{1.7f, 0.0f}},
       {{3.0f, 0.0f}}},
      {"static set changes",
       [&](engine::World& world) {
         engine::GameObject& a = box(world, {-2.0f, 3.0f, 0.0f}, true);
         engine::GameObject& b = box(world, {-2.0f, 3.0f, -1.5f}, true);
         b.setActive(false);
         onFrame2(world, [&a, &b] {
           a.setActive(false);
           b.setActive(true);
         });
       },
       {{1.0f, -1.5f}},
       {{1.0f, 0.0f}, {1.0f, 1.5f}}},
      {"moving caster over a static one",
       [&](engine::World& world) {
         box(world, {-2.0f, 3.0f, 1.5f}, true);
         engine::GameObject& moving = box(world, {-2.0f, 3.0f, 0.0f}, false);
         onFrame2(world, [&moving] { moving.transform().setPosition({-2.0f, 3.0f, -1.5f}); });
       },
       {{1.0f, 1.5f}, {1.0f, -1.5f}},
       {{1.0f, 0.0f}, {1.0f, 3.0f}}},
      {"moving caster outside the picture",
       [&](engine::World& world) {
         // Left of the picture's edge (6.2 m at the floor), 5 m up: its shadow falls 5 m further in x.
         box(world, {-8.0f, 5.0f, 0.0f}, false);
       },
       {{-3.0f, 0.0f}},
       {{-3.0f, 1.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Application::reset();
    engine::World world({40});
    topDown(world);
    world.find("Floor")->transform().setLocalScale({20, 1, 3});  // 200 m along x
    world.find("Sun")->transform().setEulerAngles({45, 90, 0});
    c.build(world);
    desktop::DesktopDef d = def(10);
    desktop::applyQuality(d, "medium");
    d.screenshotAt = 6.0 / 40.0;
    const desktop::RunResult r = run(world, d);
    QV_REQUIRE_WINDOW(r);
    const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
    const double pxPerMetre = (kH / 2.0) / (8.0 * std::tan(glm::radians(30.0)));
    const auto at = [&](Spot s) {
      return brightness(png.at(kW / 2 + static_cast<int>(std::lround(s.x * pxPerMetre)),
                               kH / 2 - static_cast<int>(std::lround(s.z * pxPerMetre))));
    };
    const int lit = at({4.0f, -3.5f});  // open floor, away from every box and shadow
    for (const Spot& s : c.dark) EXPECT_LT(at(s), lit * 6 / 10) << "shadow expected at " << s.x << ", " << s.z;
    for (const Spot& s : c.lit) EXPECT_NEAR(at(s), lit, 9) << "lit floor expected at " << s.x << ", " << s.z;
  }
}

// A dark box turned 20 degrees on the bright floor, seen from above: without anti-aliasing its slanted
// edges are hard steps (every pixel floor or box); both FXAA variants blend along them.
TEST_F(SceneLook, FxaaBlendsSlantedEdgesThatAreHardStepsWithoutIt) {
  struct Case {
    const char* name;
    bool on;
    bool filtered;
  };
  int withoutAa = -1;
  for (const Case& c : {Case{"off", false, false}, Case{"whole-texel", true, false}, Case{"filtered", true, true}}) {
    SCOPED_TRACE(c.name);
    engine::Application::reset();
    engine::World world({40});
    topDown(world);
    world.find("Sun")->getComponent<engine::Light>()->shadows = false;
    auto& box = world.createObject("Box");
    box.transform().setPosition({0.0f, 0.5f, 0.0f});
    box.transform().setEulerAngles({0.0f, 20.0f, 0.0f});
    box.transform().setLocalScale({3.0f, 1.0f, 3.0f});
    box.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, glm::vec4(0.05f, 0.05f, 0.05f, 1));
    desktop::DesktopDef d = def();
    d.shadowMapSize = 0;
    d.antiAliasing = c.on;
    d.filteredAntiAliasing = c.filtered;
    const desktop::RunResult r = run(world, d);
    QV_REQUIRE_WINDOW(r);
    const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
    const int floor = brightness(png.at(4, 4));
    const int dark = brightness(png.at(kW / 2, kH / 2));
    ASSERT_GT(floor - dark, 200) << "floor " << floor << " box " << dark;
    // Pixels clearly between the two: only where an edge was blended.
    int between = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int v = brightness(png.at(x, y));
        if (v > dark + (floor - dark) / 5 && v < floor - (floor - dark) / 5) ++between;
      }
    if (!c.on) {
      withoutAa = between;
      EXPECT_LT(between, 40) << "hard steps";
    } else {
      EXPECT_GT(between, withoutAa + 150) << "blended along the edges";
    }
  }
}

}  // namespace
