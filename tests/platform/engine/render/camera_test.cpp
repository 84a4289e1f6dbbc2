// The camera's view and projection: +z goes into the screen, the main camera lookup, rays.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"

namespace {

// gtest builds a new fixture, and so a new world, for each test, so a main camera left by one test
// can't be found by the next.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::LogSink::setEcho(false); }
  // The returned reference points into the world, which holds the component, so it is good only
  // while the object lives. The default tag makes the camera a candidate for Camera::main; pass
  // another tag to keep it out. The aspect is fixed at 4:3 so that sideways limits don't depend on
  // any window size.
  engine::Camera& makeCamera(const glm::vec3& pos, const glm::vec3& eulerDeg, const char* tag = "MainCamera") {
    auto& go = world.createObject("Cam");
    go.tag = tag;
    go.transform().setPosition(pos);
    go.transform().setEulerAngles(eulerDeg);
    auto& cam = go.addComponent<engine::Camera>();
    cam.aspect = 4.0f / 3.0f;
    return cam;
  }
  engine::World world{{40}};
};

// The cases fill this by position, so reordering fields changes their meaning. For points out of
// view, side is ignored and left at 0.
struct ProjectionCase {
  const char* name;
  glm::vec3 cameraPos;
  glm::vec3 cameraEuler;
  glm::vec3 point;
  bool inView;
  int side;  // -1 left of centre, 0 centre, 1 right (only checked when in view)
};

// CameraTest already derives from testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class Projection : public CameraTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(Projection, PointsInFrontAreInsideTheViewportAndBehindAreNot) {
  const ProjectionCase& c = GetParam();
  engine::Camera& cam = makeCamera(c.cameraPos, c.cameraEuler);
  const glm::vec3 v = cam.worldToViewportPoint(c.point);
  // x and y alone can't decide this: a point straight behind, such as (0, 0, -5), lies on the same
  // axis as one ahead, so depth has to count too.
  EXPECT_EQ(cam.isInView(c.point), c.inView) << "viewport " << v.x << ", " << v.y << ", " << v.z;
  if (c.inView) {
    EXPECT_GT(v.z, 0.0f);
    EXPECT_GE(v.x, 0.0f);
    EXPECT_LE(v.x, 1.0f);
    // Holds because every visible case puts the point at the camera's own height with no pitch. A
    // case with a height difference would need its own expected y.
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    if (c.side == 0) {
      EXPECT_NEAR(v.x, 0.5f, 1e-4f);
    } else if (c.side < 0) {
      EXPECT_LT(v.x, 0.49f);
    } else {
      EXPECT_GT(v.x, 0.51f);
    }
  }
}

// The last argument turns each case name into the test's suffix, so names must be unique and free
// of spaces and punctuation. As a worked case, at yaw 90 the point (5, 0, 1) is 5 deep along +x
// and -1 along the camera's right, which puts it left of centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, Projection,
    ::testing::Values(ProjectionCase{"AheadOnZ", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, true, 0},
                      ProjectionCase{"BehindOnZ", {0, 0, 0}, {0, 0, 0}, {0, 0, -5}, false, 0},
                      ProjectionCase{"RightIsRight", {0, 0, 0}, {0, 0, 0}, {1, 0, 5}, true, 1},
                      ProjectionCase{"LeftIsLeft", {0, 0, 0}, {0, 0, 0}, {-1, 0, 5}, true, -1},
                      ProjectionCase{"BeyondFarClip", {0, 0, 0}, {0, 0, 0}, {0, 0, 2000}, false, 0},
                      ProjectionCase{"NearerThanNearClip", {0, 0, 0}, {0, 0, 0}, {0, 0, 0.1f}, false, 0},
                      ProjectionCase{"OutsideTheSides", {0, 0, 0}, {0, 0, 0}, {50, 0, 5}, false, 0},
                      // Yaw 90 turns right: forward is +x and the camera's right is -z.
                      ProjectionCase{"TurnedRightSeesPlusX", {0, 0, 0}, {0, 90, 0}, {5, 0, 0}, true, 0},
                      ProjectionCase{"TurnedRightPlusZIsOnTheLeft", {0, 0, 0}, {0, 90, 0}, {5, 0, 1}, true, -1},
                      ProjectionCase{"TurnedRightLosesPlusZAhead", {0, 0, 0}, {0, 90, 0}, {0, 0, 5}, false, 0},
                      ProjectionCase{"MovedCamera", {10, 0, 10}, {0, 0, 0}, {10, 0, 15}, true, 0},
                      ProjectionCase{"MovedCameraBehind", {10, 0, 10}, {0, 0, 0}, {10, 0, 5}, false, 0}),
    [](const ::testing::TestParamInfo<ProjectionCase>& p) { return std::string(p.param.name); });

TEST_F(CameraTest, UpIsUpAndDepthGrowsIntoTheScreen) {
  engine::Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_GT(cam.worldToViewportPoint({0, 1, 5}).y, 0.5f);
  EXPECT_LT(cam.worldToViewportPoint({0, -1, 5}).y, 0.5f);
  // Normalised depth runs -1 at the near plane to +1 at the far plane.
  const glm::mat4 vp = cam.viewProjection();
  // The camera sits at the origin unrotated, so z is the distance ahead of it. Dividing by w turns
  // clip space into normalised depth.
  const auto ndcZ = [&](float z) {
    const glm::vec4 c = vp * glm::vec4(0, 0, z, 1);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndcZ(cam.nearClip), -1.0f, 1e-4f);
  EXPECT_NEAR(ndcZ(cam.farClip), 1.0f, 1e-3f);
  EXPECT_LT(ndcZ(2.0f), ndcZ(20.0f));
  // Positive pitch looks down: a point below the horizon comes to the centre.
  engine::Camera& down = makeCamera({0, 0, 0}, {45, 0, 0}, "Untagged");
  down.aspect = 1.0f;
  // The point is 5 down and 5 ahead, an angle of 45 degrees, which equals the pitch, so it lies on
  // the forward axis.
  const glm::vec3 v = down.worldToViewportPoint({0, -5, 5});
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
}

TEST_F(CameraTest, ViewportRaysRoundTripThroughTheProjection) {
  engine::Camera& cam = makeCamera({1, 2, 3}, {10, 30, 0});
  const engine::Ray centre = cam.viewportPointToRay({0.5f, 0.5f});
  const glm::vec3 fwd = cam.transform().forward();
  EXPECT_NEAR(glm::dot(centre.direction, fwd), 1.0f, 1e-5f);
  // Off-centre points, one of them a corner, seen from a moved and turned camera, so a swapped
  // axis or a missed translation can't cancel out.
  for (const glm::vec2 vp : {glm::vec2(0.1f, 0.2f), glm::vec2(0.9f, 0.75f), glm::vec2(0.0f, 1.0f)}) {
    const engine::Ray r = cam.viewportPointToRay(vp);
    // The distance of 10 is arbitrary: every point ahead along one ray projects to the same
    // viewport position.
    const glm::vec3 back = cam.worldToViewportPoint(r.origin + r.direction * 10.0f);
    EXPECT_NEAR(back.x, vp.x, 1e-4f);
    EXPECT_NEAR(back.y, vp.y, 1e-4f);
    EXPECT_GT(back.z, 0.0f);
  }
}

TEST_F(CameraTest, MainIsTheEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  EXPECT_EQ(engine::Camera::main(world), nullptr);
  engine::Camera& other = makeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(engine::Camera::main(world), nullptr) << "an untagged camera is not the main one";
  engine::Camera& first = makeCamera({0, 0, 0}, {0, 0, 0});
  engine::Camera& second = makeCamera({0, 0, 0}, {0, 0, 0});
  // Both cameras qualify here, and the one created first is returned.
  EXPECT_EQ(engine::Camera::main(world), &first);
  first.setEnabled(false);
  EXPECT_EQ(engine::Camera::main(world), &second);
  // This switches off the object rather than the component, so the lookup has to check both.
  second.gameObject().setActive(false);
  EXPECT_EQ(engine::Camera::main(world), nullptr);
  first.setEnabled(true);
  EXPECT_EQ(engine::Camera::main(world), &first);
  (void)other;
}

TEST_F(CameraTest, AnotherWorldsCameraIsNeverThisWorldsMain) {
  engine::Camera& mine = makeCamera({0, 0, 0}, {0, 0, 0});
  {
    engine::World other({40});
    auto& go = other.createObject("Cam");
    go.tag = "MainCamera";
    engine::Camera& theirs = go.addComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(world), &mine);
    EXPECT_EQ(engine::Camera::main(other), &theirs);
    // The other world still has an eligible camera at this point, so a null result shows the
    // lookup doesn't reach across worlds.
    mine.setEnabled(false);
    EXPECT_EQ(engine::Camera::main(world), nullptr);
  }
  mine.setEnabled(true);
  EXPECT_EQ(engine::Camera::main(world), &mine) << "the other world's camera is gone with it";
}

TEST_F(CameraTest, BadSettingsFallBackToAUsableProjection) {
  engine::Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
  cam.fieldOfView = 0.0f;
  cam.nearClip = -1.0f;
  cam.farClip = -5.0f;
  // NaN compares false with everything, so a plain "aspect <= 0" test would let it through.
  cam.aspect = std::numeric_limits<float>::quiet_NaN();
  const glm::mat4 p = cam.projectionMatrix();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
  // Finite numbers alone would also pass for an all-zero matrix, so a point on each side of the
  // camera checks that the fallback still tells front from back.
  EXPECT_TRUE(cam.isInView({0, 0, 0.5f}));
  EXPECT_FALSE(cam.isInView({0, 0, -0.5f}));
}

}  // namespace
