// The gather after the first frame: renderers switched on, off and destroyed later, static sets
// listed once per change, skinned renderers' bones, the main camera and the environment.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/environment.h"
#include "platform/engine/render/frustum.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/render_scene.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// Gives each test a fresh world with one tagged camera at (0, 1, -10), plus helpers to add boxes
// and count what a gather lists. The tests change the scene after a first gather and compare later
// gathers, so they cover how the registry keeps up rather than how it is first filled.
class RenderRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::LogSink::setEcho(false);
    auto& cam = world.createObject("Main Camera");
    // The tag is what makes this the main camera; a camera without it is never chosen.
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 1, -10});
    cam.addComponent<engine::Camera>();
  }
  // The static flag is set after the component has been added, so a renderer is already attached
  // when it becomes static. The tests step the world before they gather.
  engine::MeshRenderer& box(const char* name, const glm::vec3& pos, bool isStatic = false) {
    auto& go = world.createObject(name);
    go.transform().setPosition(pos);
    auto& r = go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box);
    r.isStatic = isStatic;
    return r;
  }
  // No earlier revision is passed, so static renderers are listed on every call and the sum covers
  // both kinds. Translucent renderers are not counted.
  size_t drawnCount() {
    const engine::RenderScene s = engine::gatherRenderScene(world, 1.0f);
    return s.opaque.size() + s.statics.size();
  }
  engine::World world{{40}};
};

TEST_F(RenderRegistryTest, RenderersChangedAfterTheFirstGatherAreFollowed) {
  box("a", {0, 0, 0});
  world.step();
  EXPECT_EQ(drawnCount(), 1u);  // the first gather fills the registry from the scene

  // This box is created once the registry is already filled, so it has to reach the registry by
  // itself rather than through the initial scan.
  engine::MeshRenderer& later = box("later", {1, 0, 0});
  world.step();
  EXPECT_EQ(drawnCount(), 2u);

  // There is no step between the switch and the gather here: activity and enabled changes count at
  // once. Destruction below is checked after a step.
  later.gameObject().setActive(false);
  EXPECT_EQ(drawnCount(), 1u);
  later.gameObject().setActive(true);
  later.setEnabled(false);
  EXPECT_EQ(drawnCount(), 1u);
  later.setEnabled(true);
  EXPECT_EQ(drawnCount(), 2u);

  world.destroy(later.gameObject());
  world.step();
  EXPECT_EQ(drawnCount(), 1u);
  // Looks at the registry itself, since a count of drawn items would also be 1 if the destroyed
  // renderer were still held and merely skipped.
  EXPECT_EQ(engine::RenderRegistry::of(world).renderers().size(), 1u);
}

TEST_F(RenderRegistryTest, StaticRenderersAreListedOnlyWhenTheirSetChanged) {
  box("wall", {0, 0, 0}, true);
  box("crate", {2, 0, 0}, false);
  world.step();
  // Without a known revision the gather has to list the statics, which gives the caller its first
  // list and the revision that belongs to it.
  engine::RenderScene first = engine::gatherRenderScene(world, 1.0f);
  ASSERT_TRUE(first.staticsGathered);
  EXPECT_EQ(first.statics.size(), 1u);
  EXPECT_EQ(first.opaque.size(), 1u) << "moving renderers are listed every frame";

  // Handing back the revision of the list already held says that list is still current. The empty
  // statics then mean "unchanged", not "no statics", so a caller must look at staticsGathered
  // before it replaces its own list.
  engine::RenderScene again = engine::gatherRenderScene(world, 1.0f, first.staticRevision);
  EXPECT_FALSE(again.staticsGathered);
  EXPECT_TRUE(again.statics.empty());
  EXPECT_EQ(again.opaque.size(), 1u);

  engine::MeshRenderer& second = box("wall2", {4, 0, 0}, true);
  world.step();
  // The revision from the first gather is now out of date, so the whole set is listed again, both
  // walls and not just the new one.
  engine::RenderScene changed = engine::gatherRenderScene(world, 1.0f, first.staticRevision);
  EXPECT_TRUE(changed.staticsGathered);
  EXPECT_EQ(changed.statics.size(), 2u);

  // Switching a static renderer off counts as a change of the set even without a step; otherwise a
  // caller would go on drawing the wall from its old list.
  second.gameObject().setActive(false);
  engine::RenderScene removed = engine::gatherRenderScene(world, 1.0f, changed.staticRevision);
  EXPECT_TRUE(removed.staticsGathered);
  EXPECT_EQ(removed.statics.size(), 1u);
}

TEST_F(RenderRegistryTest, SkinnedRenderersCarryTheirBonesWorldMatrices) {
  auto& root = world.createObject("Soldier");
  root.transform().setPosition({5, 0, 0});
  auto& arm = world.createObject("Arm", &root);
  // The position is relative to the root at (5, 0, 0), so the arm stands at (5.3, 1.4, 0) in the
  // world.
  arm.transform().setLocalPosition({0.3f, 1.4f, 0});
  auto& r = root.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box);
  // The order matters: entry i becomes matrix i of the draw item, so index 1 below is the arm.
  r.bones = {root.transform(), arm.transform()};
  world.step();
  const engine::RenderScene s = engine::gatherRenderScene(world, 1.0f);
  ASSERT_EQ(s.opaque.size(), 1u);
  ASSERT_EQ(s.opaque[0].bones.size(), 2u);
  // Column 3 of a matrix holds its translation, here the arm's world position.
  EXPECT_EQ(glm::vec3(s.opaque[0].bones[1][3]), glm::vec3(5.3f, 1.4f, 0));
  EXPECT_LE(s.opaque[0].bounds.min.x, 5.0f);
  // The box mesh around the root reaches only y = 0.5, so a top of at least 1.4 must come from the
  // arm bone.
  EXPECT_GE(s.opaque[0].bounds.max.y, 1.4f) << "the bounds reach every bone";

  world.destroy(arm);
  world.step();
  const engine::RenderScene after = engine::gatherRenderScene(world, 1.0f);
  // The list keeps its length when a bone's object is gone, so the later bones' indices do not
  // shift. The lost entry takes the root's position, (5, 0, 0).
  ASSERT_EQ(after.opaque.at(0).bones.size(), 2u);
  EXPECT_EQ(glm::vec3(after.opaque[0].bones[1][3]), glm::vec3(5, 0, 0)) << "a missing bone follows the object";
}

TEST_F(RenderRegistryTest, TheEnvironmentGivesSkyAndFogAndTheMainCameraIsFoundWithoutAWalk) {
  world.step();
  engine::RenderScene plain = engine::gatherRenderScene(world, 1.0f);
  EXPECT_FALSE(plain.hasSky);
  EXPECT_FLOAT_EQ(plain.fogDensity, 0.0f);

  auto& env = world.createObject("Environment").addComponent<engine::RenderEnvironment>();
  env.fogDensity = 0.02f;
  auto& cam2 = world.createObject("Other camera");
  cam2.addComponent<engine::Camera>();  // untagged: never the main one
  world.step();
  engine::RenderScene s = engine::gatherRenderScene(world, 1.0f);
  EXPECT_TRUE(s.hasSky);
  EXPECT_FLOAT_EQ(s.fogDensity, 0.02f);
  // With an environment present the clear colour is its horizon colour, not the camera's
  // background colour.
  EXPECT_EQ(glm::vec3(s.clearColor), env.skyHorizon);
  EXPECT_EQ(engine::Camera::main(world), world.find("Main Camera")->getComponent<engine::Camera>());

  // The untagged second camera is still active, yet it does not step in, and the gather reports
  // that it has no camera.
  world.find("Main Camera")->setActive(false);
  EXPECT_EQ(engine::Camera::main(world), nullptr);
  EXPECT_FALSE(engine::gatherRenderScene(world, 1.0f).hasCamera);
}

TEST(Frustum, BoxesAgainstACameraLookingDownPlusZ) {
  engine::World world({40});
  auto& go = world.createObject("cam");
  auto& cam = go.addComponent<engine::Camera>();
  cam.nearClip = 0.5f;
  cam.farClip = 100.0f;
  // The projection stands on the left because glm multiplies column vectors: a point goes through
  // the view first. The camera is left at the origin, unrotated, so it looks along +Z.
  const engine::Frustum f = engine::Frustum::fromMatrix(cam.projectionMatrix(1.0f) * cam.viewMatrix());
  struct Case {
    glm::vec3 centre;
    bool inside;
    const char* what;
  };
  // Each box is 1 wide around its centre. The one at z = 0.2 spans -0.3 to 0.7 and so crosses the
  // near plane at 0.5, and the one at x = 6.2 spans 5.7 to 6.7 across the right edge. Partial
  // overlap counts as inside.
  const Case cases[] = {
      {{0, 0, 10}, true, "ahead"},
      {{0, 0, -10}, false, "behind"},
      {{0, 0, 150}, false, "past the far plane"},
      {{40, 0, 10}, false, "far to the right"},
      {{0, 0, 0.2f}, true, "straddling the near plane"},
      {{6.2f, 0, 10}, true, "overlapping the right edge"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.intersects({c.centre - glm::vec3(0.5f), c.centre + glm::vec3(0.5f)}), c.inside) << c.what;
}

TEST(Frustum, TransformedBoundsHoldTheRotatedCorners) {
  // The rotation is applied first and the translation second, so the cube turns about its own
  // centre and is then moved to x = 10.
  const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), {10, 0, 0}), glm::radians(45.0f), {0, 1, 0});
  const engine::Aabb b = engine::transformAabb(m, {glm::vec3(-1), glm::vec3(1)});
  // After a 45 degree turn a corner at distance sqrt(2) from the vertical axis points along x, so
  // the bounds grow from 1 to about 1.414 on x and z. The height stays 1.
  EXPECT_NEAR(b.max.x, 10.0f + std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.min.z, -std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.max.y, 1.0f, 1e-5f);
}

}  // namespace
