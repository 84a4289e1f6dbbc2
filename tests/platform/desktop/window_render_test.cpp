// The renderer in an offscreen window: coloured boxes from the main camera, lighting, a UI
// button at the canvas-to-window scale, and debug lines, checked in the screenshot's pixels.
#include <cmath>

#include "desktop_fixture.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/debug_draw.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_system.h"

namespace {

using qvtest::DesktopTest;

constexpr int kW = 320;
constexpr int kH = 240;
const glm::vec4 kSky{0.0f, 0.0f, 0.2f, 1.0f};

void expectColor(const qvtest::Png& png, int x, int y, glm::ivec3 want, int tolerance, const char* what) {
  const glm::ivec3 got = png.at(x, y);
  EXPECT_LE(std::abs(got.x - want.x), tolerance)
      << what << " at " << x << "," << y << ": " << got.x << " " << got.y << " " << got.z;
  EXPECT_LE(std::abs(got.y - want.y), tolerance)
      << what << " at " << x << "," << y << ": " << got.x << " " << got.y << " " << got.z;
  EXPECT_LE(std::abs(got.z - want.z), tolerance)
      << what << " at " << x << "," << y << ": " << got.x << " " << got.y << " " << got.z;
}

class WindowRender : public DesktopTest {
 protected:
  // A camera at z = -6 looking along +z, and a white light travelling the same way, so faces turned
  // to the camera show their colour unshaded.
  void buildScene(engine::World& world) {
    auto& cam = world.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 0, -6});
    cam.addComponent<engine::Camera>().backgroundColor = kSky;
    auto& sun = world.createObject("Sun");
    auto& light = sun.addComponent<engine::Light>();
    light.color = {1, 1, 1};
    light.intensity = 1.0f;
    light.ambient = 0.25f;
    // The wall behind the camera stands between this light and the boxes: it would shadow them.
    light.shadows = false;
    box(world, {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1});           // red, in the middle
    box(world, {3, 0, 0}, {1.5f, 1.5f, 1.5f}, {0, 1, 0, 1});  // green, to the right (+x)
    // A large yellow box behind the camera: seen only if -z were drawn in front.
    box(world, {0, 0, -20}, {30, 30, 1}, {1, 1, 0, 1});
  }
  static engine::MeshRenderer& box(engine::World& world, glm::vec3 pos, glm::vec3 scale, glm::vec4 color) {
    auto& go = world.createObject("Box");
    go.transform().setPosition(pos);
    go.transform().setLocalScale(scale);
    return go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, color);
  }
  desktop::DesktopDef def() const {
    desktop::DesktopDef d;
    d.width = kW;
    d.height = kH;
    d.vsync = false;
    d.resizable = false;
    d.fixedTimestep = true;
    d.screenshotPath = (dir / "shot.png").string();
    d.screenshotAt = 0.05;
    d.quitAfterScreenshot = true;
    d.maxFrames = 100;
    return d;
  }
};

TEST_F(WindowRender, BoxesShowTheirColoursFromTheMainCamera) {
  engine::World world({40});
  buildScene(world);
  const desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  ASSERT_EQ(r.screenshots.size(), 1u);
  const qvtest::Png png = qvtest::readPng(r.screenshots[0]);
  ASSERT_EQ(png.width, kW);
  ASSERT_EQ(png.height, kH);
  expectColor(png, kW / 2, kH / 2, {255, 0, 0}, 3, "the red box's lit face");
  // The green box sits to the right: +x is the right of the picture.
  const int greenX = kW / 2 + static_cast<int>(std::lround(3.0 / (6.0 * std::tan(glm::radians(30.0))) * (kH / 2.0)));
  expectColor(png, greenX, kH / 2, {0, 255, 0}, 3, "the green box");
  expectColor(png, kW - greenX, kH / 2, {0, 0, 51}, 2, "the sky left of the red box");
  expectColor(png, kW / 2, 5, {0, 0, 51}, 2, "the sky above");
  EXPECT_EQ(r.frames, 2) << "game time 0.05 s is reached on the second 1/40 s frame";
}

TEST_F(WindowRender, FacesAwayFromTheLightShowOnlyTheAmbientShare) {
  engine::World world({40});
  buildScene(world);
  // Turn the light round: it now shines at the camera, so the faces the camera sees are unlit.
  world.find("Sun")->transform().setEulerAngles({0, 180, 0});
  const desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  expectColor(png, kW / 2, kH / 2, {64, 0, 0}, 3, "the red box's dark face");
}

TEST_F(WindowRender, HiddenRenderersAndAMissingCameraDrawNothing) {
  engine::World world({40});
  buildScene(world);
  for (engine::MeshRenderer* m : world.findObjectsOfType<engine::MeshRenderer>()) m->visible = false;
  desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  expectColor(png, kW / 2, kH / 2, {0, 0, 51}, 2, "the sky where the hidden box was");

  engine::World empty({40});
  r = run(empty, def());
  ASSERT_TRUE(r.status.ok) << r.status.message;
  png = qvtest::readPng(r.screenshots.at(0));
  expectColor(png, kW / 2, kH / 2, {0, 0, 0}, 1, "black without a camera");
}

TEST_F(WindowRender, UiButtonIsDrawnAtTheCanvasToWindowScale) {
  engine::World world({40});
  buildScene(world);
  engine::UiDef ui;
  ui.referenceSize = {640, 480};  // the window is half that: canvas units are half a pixel
  ui.windowSize = {kW, kH};
  world.addSystem<engine::UiSystem>(world, ui);
  engine::UiBuilder builder(world.scenes().persistent());  // where objects go while no scene is loaded
  engine::GameObject& canvas = builder.canvas();
  engine::ButtonDef b;
  b.layout = engine::UiLayout::at(engine::Anchor::TopLeft, {40, 40}, {200, 100});
  b.color = {1, 0, 1, 1};
  builder.button(canvas, b);
  engine::ButtonDef labelled;
  labelled.layout = engine::UiLayout::at(engine::Anchor::BottomRight, {-20, -20}, {240, 120});
  labelled.color = {0, 0, 0, 1};
  labelled.label = "PLAY";
  labelled.fontSize = 80;
  labelled.labelColor = {1, 1, 1, 1};
  builder.button(canvas, labelled);
  ASSERT_TRUE(builder.status().ok) << builder.status().message;

  const desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  // Canvas (40,40)-(240,140) is window pixels (20,20)-(120,70).
  expectColor(png, 70, 45, {255, 0, 255}, 2, "the button's middle");
  expectColor(png, 22, 22, {255, 0, 255}, 2, "just inside its top-left corner");
  expectColor(png, 17, 17, {0, 0, 51}, 2, "just outside its top-left corner");
  expectColor(png, 124, 45, {0, 0, 51}, 2, "right of the button");
  expectColor(png, kW / 2, kH / 2, {255, 0, 0}, 3, "the red box still shows in the middle");
  // The label draws white text inside the second button (window (190,170)-(310,230)).
  int white = 0;
  int black = 0;
  for (int y = 172; y < 228; ++y)
    for (int x = 192; x < 308; ++x) {
      const glm::ivec3 c = png.at(x, y);
      if (c.x > 200 && c.y > 200 && c.z > 200) ++white;
      if (c.x < 30 && c.y < 30 && c.z < 30) ++black;
    }
  EXPECT_GT(white, 100) << "the label's letters";
  EXPECT_GT(black, 1000) << "the button's own colour around them";
}

TEST_F(WindowRender, WorldCanvasesHangInTheSceneWithTheirFill) {
  engine::World world({40});
  buildScene(world);
  world.addSystem<engine::UiSystem>(world, engine::UiDef{});
  engine::UiBuilder builder(world.scenes().persistent());
  engine::GameObject& bar = builder.canvas({"Bar"});
  bar.transform().setPosition({0, 0, -3});  // between the camera and the red box
  auto* canvas = bar.getComponent<engine::Canvas>();
  canvas->mode = engine::CanvasMode::World;
  canvas->worldSize = {200, 40};  // 2 m x 0.4 m at the default 0.01 m per unit
  engine::ImageDef fill;
  fill.layout = engine::UiLayout::fill();
  fill.color = {0, 1, 1, 1};
  fill.fillAmount = 0.5f;  // the left half, x in [-1, 0] m
  builder.image(bar, fill);
  engine::TextDef label;
  label.layout = engine::UiLayout::fill();
  label.text = "HP";
  label.fontSize = 36;
  label.color = {1, 1, 1, 1};
  builder.text(bar, label);
  ASSERT_TRUE(builder.status().ok) << builder.status().message;

  const desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  const auto column = [](double worldX, double depth) {
    return kW / 2 + static_cast<int>(std::lround(worldX / (depth * std::tan(glm::radians(30.0))) * (kH / 2.0)));
  };
  expectColor(png, column(-0.8, 3.0), kH / 2, {0, 255, 255}, 2, "the filled half of the bar");
  expectColor(png, column(0.4, 3.0), kH / 2, {255, 0, 0}, 3, "the red box past the unfilled half");
  int white = 0;
  for (int y = kH / 2 - 12; y <= kH / 2 + 12; ++y)
    for (int x = column(-0.3, 3.0); x <= column(0.3, 3.0); ++x) {
      const glm::ivec3 c = png.at(x, y);
      white += c.x > 200 && c.y > 200 && c.z > 200 ? 1 : 0;
    }
  EXPECT_GT(white, 15) << "the label's letters in the middle of the bar";
}

TEST_F(WindowRender, DebugLinesAreDrawnOverTheScene) {
  engine::World world({40});
  buildScene(world);
  // A thick bundle of white lines crossing the view above the boxes, recorded for 10 s.
  auto& debug = engine::DebugDraw::of(world);
  for (int i = 0; i < 6; ++i) {
    const float y = 2.0f + 0.01f * static_cast<float>(i);
    debug.line({-10, y, 0}, {10, y, 0}, engine::colors::kWhite, 10.0f);
  }
  const desktop::RunResult r = run(world, def());
  QV_REQUIRE_WINDOW(r);
  const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  // y = 2 at depth 6 projects to 2 / (6 tan 30°) of the half height above the middle.
  const int lineY = kH / 2 - static_cast<int>(std::lround(2.0 / (6.0 * std::tan(glm::radians(30.0))) * (kH / 2.0)));
  bool found = false;
  for (int y = lineY - 2; y <= lineY + 2; ++y) {
    const glm::ivec3 c = png.at(kW / 4, y);
    found = found || (c.x > 200 && c.y > 200 && c.z > 200);
  }
  EXPECT_TRUE(found) << "a white line near row " << lineY;
}

}  // namespace
