// Gathering a frame: which renderers are drawn, the camera's matrices, the light, blend order.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_scene.h"

namespace {

// Each test gets a world with a tagged camera and gathers without ever stepping it, so the scene
// is read exactly as it was set up. Boxes go through the helper; their colour's alpha decides
// whether they land in the opaque or the transparent list.
class RenderSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    auto& cam = world.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 1, -10});
    // The pointer is kept so that tests can compare the gathered frame with the camera and can
    // change its tag. The world owns the component.
    camera = &cam.addComponent<engine::Camera>();
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
  }
  // The default colour has alpha 1, which makes the box opaque.
  engine::MeshRenderer& box(const char* name, const glm::vec3& pos, const glm::vec4& color = {1, 0, 0, 1}) {
    auto& go = world.createObject(name);
    go.transform().setPosition(pos);
    return go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, color);
  }
  engine::World world{{40}};
  engine::Camera* camera = nullptr;
};

TEST_F(RenderSceneTest, OnlyVisibleEnabledRenderersOnActiveObjectsAreDrawn) {
  box("shown", {0, 0, 0});
  // Each of these objects fails one condition only: the renderer's visible flag, its enabled
  // state, its object's active state and, for the child, the active state of its parent.
  box("hidden", {1, 0, 0}).visible = false;
  box("disabled", {2, 0, 0}).setEnabled(false);
  box("inactive", {3, 0, 0}).gameObject().setActive(false);
  auto& parent = world.createObject("parent");
  auto& child = world.createObject("child", &parent);
  child.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
  parent.setActive(false);

  const engine::RenderScene scene = engine::gatherRenderScene(world, 2.0f);
  ASSERT_TRUE(scene.hasCamera);
  ASSERT_EQ(scene.opaque.size(), 1u);
  // The single item could be any of the five renderers; the box mesh and the zero position
  // together identify "shown".
  EXPECT_EQ(scene.opaque[0].mesh, engine::primitiveMesh(engine::PrimitiveShape::Box));
  EXPECT_EQ(glm::vec3(scene.opaque[0].model[3]), glm::vec3(0, 0, 0));
  EXPECT_EQ(scene.clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  // The gather writes to the camera: the aspect passed in, 2, is still there afterwards.
  EXPECT_FLOAT_EQ(camera->aspect, 2.0f) << "the window's aspect is stored on the camera";
  EXPECT_EQ(scene.eye, glm::vec3(0, 1, -10));
  EXPECT_EQ(scene.projection, camera->projectionMatrix(2.0f));
}

TEST_F(RenderSceneTest, CustomMeshesAndTransformsReachTheDrawItem) {
  const auto tri = engine::Mesh::create({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
  auto& go = world.createObject("custom");
  go.transform().setPosition({4, 5, 6});
  go.transform().setLocalScale({2, 2, 2});
  go.addComponent<engine::MeshRenderer>(tri, glm::vec4(0, 1, 0, 1));
  const engine::RenderScene scene = engine::gatherRenderScene(world, 1.5f);
  ASSERT_EQ(scene.opaque.size(), 1u);
  EXPECT_EQ(scene.opaque[0].mesh, tri);
  EXPECT_EQ(scene.opaque[0].color, glm::vec4(0, 1, 0, 1));
  // The point (1, 0, 0) is scaled by 2 to (2, 0, 0) and then moved by (4, 5, 6), giving (6, 5, 6).
  EXPECT_EQ(glm::vec3(scene.opaque[0].model * glm::vec4(1, 0, 0, 1)), glm::vec3(6, 5, 6));
}

TEST_F(RenderSceneTest, TranslucentRenderersAreSortedFarthestFirst) {
  // Seen from the camera at z = -10 the depths are 5, 30 and 15. They are added in mixed order, so
  // neither the order of creation nor its reverse would pass.
  box("near", {0, 0, -5}, {1, 1, 1, 0.5f});
  box("far", {0, 0, 20}, {1, 1, 1, 0.5f});
  box("middle", {0, 0, 5}, {1, 1, 1, 0.5f});
  const engine::RenderScene scene = engine::gatherRenderScene(world, 1.0f);
  EXPECT_TRUE(scene.opaque.empty());
  ASSERT_EQ(scene.transparent.size(), 3u);
  EXPECT_FLOAT_EQ(scene.transparent[0].model[3].z, 20.0f);
  EXPECT_FLOAT_EQ(scene.transparent[1].model[3].z, 5.0f);
  EXPECT_FLOAT_EQ(scene.transparent[2].model[3].z, -5.0f);
}

TEST_F(RenderSceneTest, TheFirstEnabledLightLightsTheSceneElseADefaultOne) {
  // No light exists yet, so direction and ambient are the built-in defaults.
  engine::RenderScene scene = engine::gatherRenderScene(world, 1.0f);
  EXPECT_NEAR(glm::length(scene.lightDirection), 1.0f, 1e-5f);
  EXPECT_LT(scene.lightDirection.y, 0.0f) << "the default light comes from above";
  EXPECT_FLOAT_EQ(scene.ambient, engine::kDefaultAmbient);

  auto& sun = world.createObject("sun");
  sun.transform().setEulerAngles({90, 0, 0});  // pitch 90 looks straight down
  auto& light = sun.addComponent<engine::Light>();
  light.color = {1, 0.5f, 0.25f};
  light.intensity = 2.0f;
  light.ambient = 0.2f;
  scene = engine::gatherRenderScene(world, 1.0f);
  EXPECT_NEAR(scene.lightDirection.y, -1.0f, 1e-5f);
  // The colour is multiplied by the intensity: (1, 0.5, 0.25) times 2. The ambient value is passed
  // on unscaled.
  EXPECT_EQ(scene.lightColor, glm::vec3(2, 1, 0.5f));
  EXPECT_FLOAT_EQ(scene.ambient, 0.2f);
}

TEST_F(RenderSceneTest, WithoutAMainCameraNothingIsDrawn) {
  box("shown", {0, 0, 0});
  // The camera component stays enabled on an active object; losing the tag alone is enough to
  // leave the scene without a camera.
  camera->gameObject().tag = "Untagged";
  const engine::RenderScene scene = engine::gatherRenderScene(world, 1.0f);
  EXPECT_FALSE(scene.hasCamera);
  // The box is visible and enabled, but without a camera the gather leaves the list empty.
  EXPECT_TRUE(scene.opaque.empty());
}

}  // namespace
