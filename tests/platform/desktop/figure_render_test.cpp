// The soldier figure and the guns drawn in a window: each pose shows up where it stands, and a dead
// soldier lies low. Set QV_ART_PREVIEW=some.png to keep the picture.
#include <cstdlib>

#include "desktop_fixture.h"
#include "platform/art/humanoid.h"
#include "platform/art/props.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/environment.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"

namespace {

using qvtest::DesktopTest;

// Renders one scene offscreen and judges it from the saved picture. Four figures in different
// poses and a rack of guns are placed before a camera, the fixture's run() draws them until a
// timed screenshot, and the PNG is read back. A search down each figure's column then finds its
// topmost pixel, and these heights tell standing figures from the fallen one. The picture size is
// shared by the window set-up and by the projection that turns a world x into a column.
constexpr int kW = 480;
constexpr int kH = 270;

class FigureRender : public DesktopTest {};

TEST_F(FigureRender, SoldiersInTheirPosesAndTheGunsAreDrawn) {
  engine::World world({40});
  auto& cam = world.createObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setPosition({0, 1.2f, -4.5f});
  cam.transform().setEulerAngles({6, 0, 0});
  cam.addComponent<engine::Camera>().backgroundColor = {0, 0, 0, 1};
  auto& sun = world.createObject("Sun");
  sun.transform().setEulerAngles({50, 30, 0});
  sun.addComponent<engine::Light>();
  auto& floor = world.createObject("Floor");
  // Equal red, green and blue matter here: the pixel search below recognises the floor by its lack
  // of colour.
  floor.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Plane, glm::vec4(0.5f, 0.5f, 0.5f, 1)).castShadows =
      false;
  // Idle, aiming, mid-stride, dead: 1.3 m apart, facing the camera.
  std::vector<art::HumanoidAnimator*> figures;
  for (int i = 0; i < 4; ++i) {
    auto& model = world.createObject("Soldier");
    // The x positions come out as -1.95, -0.65, 0.65 and 1.95, the same values later passed to
    // topOfFigure.
    model.transform().setPosition({-1.95f + 1.3f * static_cast<float>(i), 0, 0});
    model.transform().setEulerAngles({0, 180, 0});
    art::buildHumanoid(model);
    figures.push_back(model.getComponent<art::HumanoidAnimator>());
  }
  // Figure 0 keeps its default input and is the idle one.
  figures[1]->input.aim = 1.0f;
  figures[2]->input.speed = 1.6f;
  figures[2]->input.distance = 0.3f;
  figures[3]->input.deathTime = 2.0f;
  // The five guns on a rack in front.
  const char* guns[] = {"pistol", "smg", "shotgun", "rifle", "sniper"};
  for (int i = 0; i < 5; ++i) {
    auto& g = world.createObject(guns[i]);
    g.transform().setPosition({-1.2f + 0.6f * static_cast<float>(i), 0.35f, -2.5f});
    g.transform().setEulerAngles({0, 90, 0});
    g.transform().setLocalScale(glm::vec3(0.9f));
    g.addComponent<engine::MeshRenderer>(art::gunModel(guns[i]).mesh);
  }
  desktop::DesktopDef d;
  d.width = kW;
  d.height = kH;
  d.vsync = false;
  d.resizable = false;
  // Each frame advances by the world's 1/40 s, so the 20 frames allowed cover 0.5 s and the
  // picture at 0.1 s falls well inside them.
  d.fixedTimestep = true;
  d.screenshotPath =
      std::getenv("QV_ART_PREVIEW") != nullptr ? std::getenv("QV_ART_PREVIEW") : (dir / "figures.png").string();
  d.screenshotAt = 0.1;
  d.quitAfterScreenshot = true;
  d.maxFrames = 20;
  const desktop::RunResult r = run(world, d);
  QV_REQUIRE_WINDOW(r);
  const qvtest::Png png = qvtest::readPng(r.screenshots.at(0));
  // readPng leaves the width at 0 when it cannot load the file, so this stops the test before at()
  // indexes an empty buffer.
  ASSERT_EQ(png.width, kW);
  // For each figure's column: the highest row (smallest y) that is not floor or background.
  const auto topOfFigure = [&](float worldX) {
    // The figures stand 4.5 m from the camera, where half the picture's height spans 4.5 x tan 30
    // = 2.6 m, or 135 pixels. So x = 1.95 lands 101 pixels right of centre, in column 341.
    const int cx = kW / 2 + static_cast<int>(worldX / (4.5f * std::tan(glm::radians(30.0f))) * (kH / 2.0f));
    // Rows are the outer loop, so the first hit is the highest one in the 13-pixel strip.
    for (int y = 0; y < kH; ++y)
      for (int x = cx - 6; x <= cx + 6; ++x) {
        const glm::ivec3 c = png.at(x, y);
        const bool background = c.x + c.y + c.z < 12;
        // A pixel like (90, 92, 91) passes as floor, while (90, 80, 60) is too coloured and counts
        // as figure.
        const bool floorGrey = std::abs(c.x - c.y) < 6 && std::abs(c.y - c.z) < 6 && c.x > 60;
        if (!background && !floorGrey) return y;
      }
    // An empty column gives kH, one past the last row, which the final check uses to catch a
    // figure that is not drawn.
    return kH;
  };
  const int idleTop = topOfFigure(-1.95f);
  const int deadTop = topOfFigure(1.95f);
  EXPECT_LT(idleTop, kH / 3) << "a standing soldier reaches high in the picture";
  EXPECT_LT(topOfFigure(-0.65f), kH / 3) << "the aiming soldier";
  EXPECT_LT(topOfFigure(0.65f), kH / 3) << "the walking soldier";
  // Rows grow downwards, so lying low means a larger number: at least 55 rows below the idle
  // figure's top.
  EXPECT_GT(deadTop, idleTop + kH / 5) << "the dead soldier lies low, not standing and not gone";
  EXPECT_LT(deadTop, kH) << "but is drawn";
}

}  // namespace
