// The third-person orbit: the toggle's press, tap and hold, the aim switch, zoom, the wall sphere cast, follow
// versus free look and the glide back to first person, on the kit's real components and a physics floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/damage.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player_model.h"
#include "tests/game/world/camera/camera_rig.h"

namespace {

using camtest::CameraRig;
using camtest::CaseName;
using game::CameraControl;
namespace math = engine::math;

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
float signedYaw(float deg) { return math::deltaAngle(0.0f, deg); }

// Level start over, switched to third person and glided out.
void orbitSettled(CameraRig& rig) {
  rig.settle();
  rig.enterThirdPerson();
  rig.seconds(1.5);
}

TEST(ThirdPersonToggle, APressInFirstPersonSwitchesAtOnceAndGlidesOut) {
  CameraRig rig;
  rig.settle();
  rig.input->script.toggleCamera = true;
  rig.frames(1);
  CameraControl& cam = *rig.cam;
  EXPECT_TRUE(cam.thirdPersonActive);
  EXPECT_TRUE(kit::hooks::playerCamera()->isThirdPersonActive());
  EXPECT_TRUE(cam.tpInitialized);
  EXPECT_FLOAT_EQ(cam.zoomDistance, cam.maxZoom * 0.65f);
  EXPECT_LT(cam.smoothZoomDistance, 2.0f);  // starts just behind the pivot
  EXPECT_FALSE(rig.sway->enabled());
  EXPECT_TRUE(rig.look->thirdPerson);
  EXPECT_EQ(rig.weapon->transform().rotation(), rig.camera->transform().rotation());

  rig.input->script.toggleCamera = false;
  rig.frames(1);
  EXPECT_FALSE(cam.switchingToFirstPerson);  // that press was spent on the switch
  rig.seconds(2.0);
  EXPECT_TRUE(cam.thirdPersonActive);
  EXPECT_NEAR(cam.smoothZoomDistance, 6.5f, 1e-3f);
  // Behind the body (facing +z), the side offset to the left and the height offset up.
  const glm::vec3 rel = rig.camPosition() - rig.bodyPosition();
  EXPECT_NEAR(rel.x, -cam.offset.x, 1e-2f);
  EXPECT_NEAR(rel.y, cam.offset.y, 1e-2f);
  EXPECT_NEAR(rel.z, -6.5f, 1e-2f);
}

struct StartCase {
  const char* name;
  bool sprinting;
  float startDistance;
};

class SetUpDistanceTable : public ::testing::TestWithParam<StartCase> {};

TEST_P(SetUpDistanceTable, TheOrbitStartsJustBehindThePivot) {
  const StartCase& c = GetParam();
  CameraRig rig;
  rig.motor->setEnabled(false);
  rig.settle();
  rig.motor->sprinting = c.sprinting;
  rig.input->script.toggleCamera = true;
  rig.frames(1);
  // The set-up distance, then this frame's first step of the glide out toward 6.5.
  const float sdt = rig.world.time().smoothDeltaTime();
  EXPECT_FLOAT_EQ(rig.cam->smoothZoomDistance, math::lerp(c.startDistance, 6.5f, sdt * 9.0f));
}

INSTANTIATE_TEST_SUITE_P(Cases, SetUpDistanceTable,
                         ::testing::Values(StartCase{"Walking", false, 0.45f}, StartCase{"Sprinting", true, 0.3f}),
                         CaseName{});

// The set-up hands the pivot's world yaw to the mouse look, so the orbit starts from where the view was facing
// even when that differs from the look's own yaw (here a base rotation of 40 degrees under it).
TEST(ThirdPersonToggle, TheOrbitStartsFromThePivotsWorldYaw) {
  CameraRig rig;
  rig.settle();
  rig.look->baseRotation = math::euler(0.0f, 40.0f, 0.0f);
  rig.frames(2);
  ASSERT_NEAR(signedYaw(rig.pivot->transform().eulerAngles().y), 40.0f, 0.1f);
  ASSERT_NEAR(rig.look->yaw, 0.0f, 1e-4f);
  rig.enterThirdPerson();
  rig.seconds(1.5);
  EXPECT_NEAR(rig.look->yaw, 40.0f, 0.1f);
  // Behind the body along the 40-degree heading.
  const glm::vec3 behind = rig.bodyPosition() - rig.camPosition();
  EXPECT_NEAR(math::deltaAngle(glm::degrees(std::atan2(behind.x, behind.z)), 40.0f), 0.0f,
              glm::degrees(std::atan(rig.cam->offset.x / 6.5f)) + 0.5f);
  EXPECT_GT(glm::length(flat(behind)), 6.0f);
}

// In third person a still body's weapon sway is cleared; a moving one keeps it.
TEST(ThirdPersonSway, ClearedWhileTheBodyStandsStillAndKeptWhileItMoves) {
  for (const bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "moving" : "still");
    CameraRig rig;
    rig.motor->setEnabled(false);
    rig.sights->setEnabled(false);  // the sway is scripted
    orbitSettled(rig);
    rig.motor->moving = moving;
    rig.sights->swaySide = 0.4f;
    rig.sights->swayRaise = 0.2f;
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.sights->swaySide, moving ? 0.4f : 0.0f);
    EXPECT_FLOAT_EQ(rig.sights->swayRaise, moving ? 0.2f : 0.0f);
  }
}

struct TapCase {
  const char* name;
  int fps;
  int heldFrames;
  bool glides;
};

class TapWindowTable : public ::testing::TestWithParam<TapCase> {};

// The window is thirty frame-durations: 29 frames at 20 fps (1.45 s) is a tap, 31 frames at 40 fps (0.78 s) is not.
TEST_P(TapWindowTable, AReleaseWithinThirtyFrameDurationsStartsTheGlideBack) {
  const TapCase& c = GetParam();
  CameraRig rig(c.fps);
  orbitSettled(rig);
  rig.holdToggle(c.heldFrames);
  EXPECT_EQ(rig.cam->switchingToFirstPerson, c.glides);
  EXPECT_FALSE(rig.cam->rotating);
  EXPECT_TRUE(rig.cam->thirdPersonActive);  // the glide takes a few frames
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TapWindowTable,
                         ::testing::Values(TapCase{"Tap1FrameAt40", 40, 1, true},
                                           TapCase{"Tap29FramesAt40", 40, 29, true},
                                           TapCase{"Hold31FramesAt40", 40, 31, false},
                                           TapCase{"Tap29FramesAt20", 20, 29, true},
                                           TapCase{"Hold31FramesAt20", 20, 31, false}),
                         CaseName{});

TEST(ThirdPersonToggle, AHoldRotatesAfterAFifthOfASecondButNeverWhileZoomed) {
  CameraRig rig;
  orbitSettled(rig);
  rig.input->script.toggleCamera = true;
  rig.frames(1);
  const float pressed = rig.now();
  while (rig.now() < pressed + 0.2f - 1e-4f) {
    EXPECT_FALSE(rig.cam->rotating);
    rig.frames(1);
  }
  rig.frames(1);
  EXPECT_TRUE(rig.cam->rotating);
  EXPECT_TRUE(kit::hooks::playerCamera()->isRotating());
  rig.frames(40);  // past the tap window
  EXPECT_TRUE(rig.cam->rotating);
  rig.input->script.toggleCamera = false;
  rig.frames(1);
  EXPECT_FALSE(rig.cam->rotating);
  EXPECT_FALSE(rig.cam->switchingToFirstPerson);

  rig.input->script.zoom = true;
  rig.frames(2);
  ASSERT_TRUE(rig.player->zoomed);
  rig.input->script.toggleCamera = true;
  for (int i = 0; i < 40; ++i) {
    rig.frames(1);
    EXPECT_FALSE(rig.cam->rotating) << "frame " << i;
  }
}

struct ZoomCase {
  const char* name;
  bool rotating;
  float scroll;
  float expected;
};

class ScrollZoomTable : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ScrollZoomTable, TheScrollAxisZoomsOnlyWhileRotatingWithinTheLimits) {
  const ZoomCase& c = GetParam();
  CameraRig rig;
  orbitSettled(rig);
  ASSERT_FLOAT_EQ(rig.cam->zoomDistance, 6.5f);
  if (c.rotating) {
    rig.input->script.toggleCamera = true;
    rig.frames(10);
    ASSERT_TRUE(rig.cam->rotating);
  }
  rig.input->script.scroll = c.scroll;  // the "Mouse Scroll Wheel" axis, for one frame
  rig.frames(1);
  rig.input->script.scroll = 0.0f;
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.cam->zoomDistance, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollZoomTable,
                         ::testing::Values(ZoomCase{"InByAFifth", true, 0.2f, 5.5f},
                                           ZoomCase{"OutByHalf", true, -0.5f, 9.0f},
                                           ZoomCase{"OutToTheMaximum", true, -1.0f, 10.0f},
                                           ZoomCase{"InToTheMinimum", true, 1.2f, 1.45f},
                                           ZoomCase{"NotRotating", false, 0.5f, 6.5f}),
                         CaseName{});

TEST(AimZoom, AimingSavesTheZoomGoesToMinimumOnceReadyAndRestoresOnRelease) {
  CameraRig rig;
  orbitSettled(rig);
  CameraControl& cam = *rig.cam;
  rig.holder->switchTime = rig.now();  // the rifle was raised just now
  rig.input->script.zoom = true;
  rig.frames(1);
  ASSERT_TRUE(rig.player->zoomed);
  EXPECT_TRUE(cam.zoomSaved);
  EXPECT_FLOAT_EQ(cam.savedZoomDistance, 6.5f);
  EXPECT_FLOAT_EQ(cam.zoomDistance, 6.5f);  // not ready yet
  while (rig.now() <= rig.holder->switchTime + rig.gun->readyTime) {
    EXPECT_FLOAT_EQ(cam.zoomDistance, 6.5f);
    rig.frames(1);
  }
  EXPECT_FLOAT_EQ(cam.zoomDistance, cam.minZoom);
  EXPECT_TRUE(cam.thirdPersonActive);  // this rifle does not ask for first-person aiming

  rig.frames(20);  // aimed a while: the distance saved on the first aimed frame is the one that comes back
  EXPECT_LT(glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())), 2.0f);
  rig.input->script.zoom = false;
  rig.frames(1);
  EXPECT_FALSE(cam.zoomSaved);
  EXPECT_FLOAT_EQ(cam.zoomDistance, 6.5f);
  rig.seconds(1.0);
  EXPECT_NEAR(glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())), 6.5f, 0.05f);

  // Not during a melee swing.
  rig.gun->setEnabled(false);  // hold the swing still
  rig.gun->meleeSwingDelay = 0.2f;
  rig.input->script.zoom = true;
  rig.frames(5);
  EXPECT_FLOAT_EQ(cam.zoomDistance, 6.5f);
  rig.gun->meleeSwingDelay = 0.0f;
  rig.frames(1);
  EXPECT_FLOAT_EQ(cam.zoomDistance, cam.minZoom);
}

struct AimSwitchCase {
  const char* name;
  bool allowThirdPerson;
};

class AimSwitchTable : public ::testing::TestWithParam<AimSwitchCase> {};

TEST_P(AimSwitchTable, AFlaggedWeaponAimsInFirstPersonOnceReadyAndReturnsOnRelease) {
  CameraRig rig;
  rig.gun->aimFirstPersonInThirdPerson = true;
  orbitSettled(rig);
  CameraControl& cam = *rig.cam;
  cam.allowThirdPerson = GetParam().allowThirdPerson;  // the switch runs whatever this says
  rig.holder->switchTime = rig.now();
  rig.input->script.zoom = true;
  rig.frames(1);
  EXPECT_TRUE(cam.thirdPersonActive);
  while (rig.now() <= rig.holder->switchTime + rig.gun->readyTime) rig.frames(1);
  EXPECT_FALSE(cam.thirdPersonActive);
  EXPECT_TRUE(cam.aimFirstPerson);
  EXPECT_TRUE(kit::hooks::playerCamera()->isAimFirstPerson());
  EXPECT_FALSE(cam.tpInitialized);  // the first-person restore ran in the same frame
  EXPECT_NEAR(glm::distance(rig.camPosition(), cam.camPos), 0.0f, 1e-5f);

  rig.input->script.zoom = false;
  rig.frames(1);
  EXPECT_TRUE(cam.thirdPersonActive);
  EXPECT_FALSE(cam.aimFirstPerson);
  EXPECT_TRUE(cam.tpInitialized);  // set up afresh
}

INSTANTIATE_TEST_SUITE_P(Cases, AimSwitchTable,
                         ::testing::Values(AimSwitchCase{"ThirdPersonAllowed", true},
                                           AimSwitchCase{"ThirdPersonToggleOff", false}),
                         CaseName{});

TEST(AimSwitch, AWeaponWithoutTheFlagLeavesAimFirstPersonAsItIs) {
  CameraRig rig;
  orbitSettled(rig);
  rig.cam->aimFirstPerson = true;  // left over from a flagged weapon that was put away
  rig.input->script.zoom = true;
  rig.seconds(1.0);
  EXPECT_TRUE(rig.cam->aimFirstPerson);
  EXPECT_TRUE(rig.cam->thirdPersonActive);
}

// ---------------------------------------------------------------- the wall test

struct ObstacleCase {
  const char* name;
  const char* tag;
  int layer;
  bool trigger;
  bool pullsIn;
};

class ObstacleTable : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(ObstacleTable, OnlyAWallInTheClipMaskPullsTheCameraIn) {
  const ObstacleCase& c = GetParam();
  CameraRig rig;
  orbitSettled(rig);
  CameraControl& cam = *rig.cam;
  ASSERT_NEAR(glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())), 6.5f, 0.05f);

  // A wall across the view 3 m behind the body, 0.2 m thick.
  engine::GameObject& wall = rig.world.createObject("Wall");
  wall.tag = c.tag;
  wall.setLayer(c.layer);
  wall.transform().setPosition(rig.bodyPosition() + glm::vec3(0.0f, 0.0f, -3.0f));
  wall.addComponent<engine::BoxCollider>(glm::vec3(8.0f, 8.0f, 0.2f)).setTrigger(c.trigger);
  rig.frames(1);

  // The sphere's centre stops 2.9 - 0.3 m from the pivot, a little more along the slanted view.
  const float hit = 2.6f / std::cos(std::atan(cam.currentOffset.x / cam.smoothZoomDistance));
  const float expected = c.pullsIn ? hit - cam.zoomDistance + cam.rayTestPadding : 0.0f;
  EXPECT_NEAR(cam.CollisionDistance(cam.tpPivotPos, cam.camDirection), expected, 0.02f);
  EXPECT_NEAR(cam.hitDistance, expected, 0.02f);
  if (c.pullsIn) {
    EXPECT_LE(cam.currentDistance, cam.hitDistance + 0.5f + 1e-5f);  // at once, not eased in
  }
  rig.seconds(1.0);
  if (c.pullsIn) {
    EXPECT_NEAR(cam.currentDistance, expected, 0.02f);
    EXPECT_LT(glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())), 2.6f);  // in front of the wall
  } else {
    EXPECT_EQ(cam.currentDistance, 0.0f);
    EXPECT_NEAR(glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())), 6.5f, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ObstacleTable,
                         ::testing::Values(ObstacleCase{"PlainWall", "Untagged", 0, false, true},
                                           ObstacleCase{"Usable", "Usable", 0, false, false},
                                           ObstacleCase{"NoHitMark", "NoHitMark", 0, false, false},
                                           ObstacleCase{"OutsideTheClipMask", "Untagged", 2, false, false},
                                           ObstacleCase{"TriggerVolume", "Untagged", 0, true, false}),
                         CaseName{});

// The wall test casts from a quarter more than the height offset above the eye (0.75 m with the rig's 0.6), with
// a 0.3 m sphere: a beam across the view whose underside is within its reach pulls the camera in, one above it
// does not, though the camera itself passes 0.6 m above the eye either way.
struct BeamCase {
  const char* name;
  float underside;  // m above the eye
  bool pullsIn;
};

class CastHeightTable : public ::testing::TestWithParam<BeamCase> {};

TEST_P(CastHeightTable, TheWallTestCastsFromAQuarterAboveTheHeightOffset) {
  const BeamCase& c = GetParam();
  CameraRig rig;
  orbitSettled(rig);
  ASSERT_FLOAT_EQ(rig.cam->currentOffset.y, 0.6f);
  engine::GameObject& beam = rig.world.createObject("Beam");
  beam.transform().setPosition(rig.bodyPosition() + glm::vec3(0.0f, c.underside + 0.5f, -3.0f));
  beam.addComponent<engine::BoxCollider>(glm::vec3(8.0f, 1.0f, 0.2f));
  rig.seconds(1.0);
  const float away = glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition()));
  if (c.pullsIn) {
    EXPECT_LT(away, 2.9f);
  } else {
    EXPECT_NEAR(away, 6.5f, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Beams, CastHeightTable,
                         ::testing::Values(BeamCase{"UndersideWithinTheRaisedSphere", 0.98f, true},
                                           BeamCase{"UndersideAboveTheRaisedSphere", 1.12f, false}),
                         CaseName{});

TEST(WallTest, WhenTheWallGoesTheCameraEasesBackOut) {
  CameraRig rig;
  orbitSettled(rig);
  engine::GameObject& wall = rig.world.createObject("Wall");
  wall.transform().setPosition(rig.bodyPosition() + glm::vec3(0.0f, 0.0f, -3.0f));
  wall.addComponent<engine::BoxCollider>(glm::vec3(8.0f, 8.0f, 0.2f));
  rig.seconds(1.0);
  const float pulled = rig.cam->currentDistance;
  ASSERT_LT(pulled, -4.0f);
  rig.world.destroy(wall);
  rig.frames(2);
  EXPECT_EQ(rig.cam->hitDistance, 0.0f);
  EXPECT_LT(rig.cam->currentDistance, pulled * 0.5f);  // easing, not jumping
  EXPECT_GT(rig.cam->currentDistance, pulled);
  rig.seconds(1.0);
  EXPECT_NEAR(rig.cam->currentDistance, 0.0f, 1e-3f);
}

// ---------------------------------------------------------------- follow and free look

TEST(FollowAndFreeLook, AnIdlePlayerIsCircledAndMovingPutsTheCameraBackOnThePivot) {
  CameraRig rig;
  orbitSettled(rig);
  CameraControl& cam = *rig.cam;
  EXPECT_TRUE(cam.idleRotating);
  EXPECT_TRUE(rig.look->idleRotate);
  EXPECT_FALSE(cam.camSnappedToPivot);
  const glm::quat pivotRot = rig.pivot->transform().rotation();
  const glm::vec3 camBefore = rig.camPosition();

  rig.input->script.lookX = 2.0f;  // 4 degrees a frame with the default sensitivity
  rig.frames(20);
  rig.input->script.lookX = 0.0f;
  rig.seconds(1.0);
  EXPECT_LT(math::angle(rig.pivot->transform().rotation(), pivotRot), 1e-3f);
  EXPECT_LT(math::angle(rig.camera->transform().rotation(), cam.orbitRotation), 1e-3f);
  EXPECT_GT(glm::distance(rig.camPosition(), camBefore), 3.0f);  // went round...
  EXPECT_NEAR(glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())),
              glm::length(flat(camBefore) - flat(rig.bodyPosition())), 0.05f);  // ...at the same distance

  rig.input->script.moveY = 1.0f;
  rig.frames(1);
  EXPECT_TRUE(cam.camSnappedToPivot);
  EXPECT_FALSE(cam.idleRotating);
  EXPECT_FALSE(rig.look->idleRotate);
  EXPECT_LT(math::angle(rig.pivot->transform().rotation(), cam.orbitRotation), 1e-3f);
  EXPECT_LT(glm::length(rig.camera->transform().localPosition()), 1e-4f);
  EXPECT_LT(math::angle(rig.camera->transform().localRotation(), math::kIdentity), 1e-3f);
}

TEST(FollowAndFreeLook, MovingWhileRotatingHandsThePivotsYawBackWhenFollowResumes) {
  CameraRig rig;
  orbitSettled(rig);
  CameraControl& cam = *rig.cam;
  rig.input->script.toggleCamera = true;
  rig.frames(10);
  ASSERT_TRUE(cam.rotating);
  rig.input->script.moveY = 1.0f;  // walking while orbiting: still free look
  rig.input->script.lookX = 3.0f;
  rig.frames(30);
  EXPECT_TRUE(cam.movedWhileRotating);
  EXPECT_FALSE(cam.idleRotating);
  EXPECT_FALSE(cam.camSnappedToPivot);
  const float pivotYaw = rig.pivot->transform().eulerAngles().y;
  ASSERT_GT(std::abs(math::deltaAngle(rig.look->yaw, pivotYaw)), 30.0f);
  rig.input->script.lookX = 0.0f;
  rig.input->script.toggleCamera = false;  // released past the tap window, still walking
  rig.frames(1);
  EXPECT_FALSE(cam.switchingToFirstPerson);
  EXPECT_TRUE(cam.camSnappedToPivot);
  EXPECT_FALSE(cam.movedWhileRotating);
  EXPECT_NEAR(math::deltaAngle(rig.look->yaw, pivotYaw), 0.0f, 1e-3f);
}

TEST(FollowAndFreeLook, TheKitsConstantLookingKeepsFollowModeForAnIdlePlayer) {
  CameraRig rig;
  engine::GameObject& model = rig.world.createObject("PlayerModel");
  auto& pm = rig.body->addComponent<kit::KitPlayerModel>();
  pm.modelObj = &model;
  pm.constantLooking = true;
  orbitSettled(rig);
  // Written by the kit through its camera link.
  EXPECT_EQ(rig.cam->PlayerModelObj.get(), &model);
  EXPECT_TRUE(rig.cam->constantLooking);
  EXPECT_TRUE(pm.modelVisible);
  EXPECT_TRUE(rig.cam->camSnappedToPivot);
  EXPECT_FALSE(rig.cam->idleRotating);
}

// What counts as the player acting, for an idle orbit: with any of these the camera goes back on the pivot and the
// pivot (which the body turns with) takes the orbit's turn; with none the camera circles and the pivot stays.
struct FollowCase {
  const char* name;
  std::function<void(CameraRig&)> act;  // sets this frame's input (or kit state)
  bool follows;
};

class FollowTermTable : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowTermTable, AnIdleOrbitTurnsThePivotOnlyWhenThePlayerActs) {
  const FollowCase& c = GetParam();
  CameraRig rig;
  orbitSettled(rig);
  rig.input->script.lookX = 2.0f;  // circling the idle player
  rig.frames(10);
  ASSERT_GT(glm::length(rig.camera->transform().localPosition()), 1.0f);
  const glm::quat pivotBefore = rig.pivot->transform().rotation();
  c.act(rig);
  rig.frames(1);
  const float toOrbit = math::angle(rig.pivot->transform().rotation(), rig.cam->orbitRotation);
  const float cameraOffPivot = glm::length(rig.camera->transform().localPosition());
  if (c.follows) {
    EXPECT_LT(toOrbit, 1e-3f);
    EXPECT_LT(cameraOffPivot, 1e-4f);
  } else {
    EXPECT_LT(math::angle(rig.pivot->transform().rotation(), pivotBefore), 1e-3f);
    EXPECT_GT(toOrbit, 1.0f);
    EXPECT_GT(cameraOffPivot, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terms, FollowTermTable,
    ::testing::Values(FollowCase{"Idle", [](CameraRig&) {}, false},
                      FollowCase{"Moves", [](CameraRig& r) { r.input->script.moveX = 1.0f; }, true},
                      FollowCase{"Fires", [](CameraRig& r) { r.input->script.fire = true; }, true},
                      FollowCase{"Aims", [](CameraRig& r) { r.input->script.zoom = true; }, true},
                      FollowCase{"HoldsTheGrenade", [](CameraRig& r) { r.input->script.grenade = true; }, true},
                      FollowCase{"Swings", [](CameraRig& r) { r.input->script.melee = true; }, true},
                      FollowCase{"JustReleasedTheTrigger",
                                 [](CameraRig& r) { r.gun->lastTriggerRelease = r.now() + r.dt() - 0.05f; }, true},
                      FollowCase{"ReleasedTheTriggerAWhileAgo",
                                 [](CameraRig& r) { r.gun->lastTriggerRelease = r.now() - 0.2f; }, false},
                      FollowCase{"ThrowsOffHand", [](CameraRig& r) { r.holder->offhandThrowActive = true; }, true},
                      FollowCase{"ConstantLooking", [](CameraRig& r) { r.cam->constantLooking = true; }, true}),
    CaseName{});

struct BulletTimeCase {
  const char* name;
  float timeScale;
};

class OrbitPaceTable : public ::testing::TestWithParam<BulletTimeCase> {};

// The orbit's slerp factor is divided by the time scale, so per frame it turns as far in bullet time.
TEST_P(OrbitPaceTable, TheOrbitCatchesUpAsFastPerFrameInBulletTime) {
  CameraRig rig;
  orbitSettled(rig);
  rig.world.time().setTimeScale(GetParam().timeScale);
  rig.frames(10);  // the smoothed frame time settles at the new scale
  rig.look->yaw += 90.0f;
  std::vector<float> left;
  for (int i = 0; i < 5; ++i) {
    rig.frames(1);
    left.push_back(math::angle(rig.cam->orbitRotation, math::euler(-rig.cam->tpPitch, rig.cam->tpYaw, 0.0f)));
  }
  // 90 degrees closed by the factor 0.35 x 60 x the unscaled frame time (0.525 at 40 fps) each frame.
  float expected = 90.0f;
  for (float a : left) {
    expected *= 1.0f - 0.525f;
    EXPECT_NEAR(a, expected, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, OrbitPaceTable,
                         ::testing::Values(BulletTimeCase{"NormalSpeed", 1.0f}, BulletTimeCase{"Quarter", 0.25f}),
                         CaseName{});

TEST(ThirdPersonPause, TheOrbitHoldsStillAtTimeScaleZero) {
  CameraRig rig;
  orbitSettled(rig);
  rig.world.time().setTimeScale(0.0f);
  rig.frames(1);
  const glm::vec3 camPos = rig.camPosition();
  const glm::quat camRot = rig.camera->transform().rotation();
  const glm::quat orbit = rig.cam->orbitRotation;
  rig.input->script.lookX = 5.0f;
  rig.input->script.toggleCamera = true;
  rig.input->script.scroll = 1.0f;
  rig.frames(20);
  EXPECT_EQ(rig.camPosition(), camPos);
  EXPECT_EQ(rig.camera->transform().rotation(), camRot);
  EXPECT_EQ(rig.cam->orbitRotation, orbit);
  EXPECT_FALSE(rig.cam->rotating);
  EXPECT_FLOAT_EQ(rig.cam->zoomDistance, 6.5f);
}

// ---------------------------------------------------------------- the stance offset

struct StanceCase {
  const char* name;
  bool crouched, moving, prone, swimming, aiming;
  float factor;  // of currentOffset.y
};

class StanceOffsetTable : public ::testing::TestWithParam<StanceCase> {};

TEST_P(StanceOffsetTable, TheThirdPersonEyeMovesWithTheStance) {
  const StanceCase& c = GetParam();
  CameraRig rig;
  rig.motor->setEnabled(false);
  orbitSettled(rig);
  rig.motor->crouched = c.crouched;
  rig.motor->moving = c.moving;
  rig.motor->prone = c.prone;
  rig.motor->swimming = c.swimming;
  rig.input->script.zoom = c.aiming;
  rig.seconds(2.0);
  CameraControl& cam = *rig.cam;
  ASSERT_FLOAT_EQ(cam.currentOffset.y, cam.offset.y);
  EXPECT_FLOAT_EQ(cam.stanceHeightTarget, cam.currentOffset.y * c.factor);
  EXPECT_NEAR(cam.stanceHeight, cam.stanceHeightTarget, 1e-4f);
  EXPECT_NEAR(cam.camPos.y, rig.bodyPosition().y + cam.stanceHeight, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Stances, StanceOffsetTable,
                         ::testing::Values(StanceCase{"CrouchWalking", true, true, false, false, false, 0.5f},
                                           StanceCase{"CrouchedStill", true, false, false, false, false, 0.0f},
                                           StanceCase{"Prone", false, false, true, false, false, -0.7f},
                                           StanceCase{"SwimmingAiming", false, false, false, true, true, -0.3f},
                                           StanceCase{"SwimmingOnly", false, true, false, true, false, 0.0f},
                                           StanceCase{"Standing", false, false, false, false, false, 0.0f}),
                         CaseName{});

// ---------------------------------------------------------------- the glide back to first person

TEST(GlideBack, CompletesInTheFrameTheSmoothedDistanceFallsBelowItsMarkAndRestoresTheLook) {
  CameraRig rig;
  engine::GameObject& model = rig.world.createObject("PlayerModel");
  auto& pm = rig.body->addComponent<kit::KitPlayerModel>();
  pm.modelObj = &model;
  rig.cam->PlayerModelComponent = &pm;
  orbitSettled(rig);
  rig.input->script.lookX = 3.0f;  // look somewhere else first, so the restore has something to hand over
  rig.input->script.lookY = -1.0f;
  rig.frames(10);
  rig.input->script = {};
  rig.frames(5);
  CameraControl& cam = *rig.cam;
  rig.look->addRecoil(20.0f, 0.0f);  // a kick still settling when the glide ends: the restore folds it in
  rig.holdToggle(1);
  ASSERT_TRUE(cam.switchingToFirstPerson);

  const float mark = cam.tpModeSwitchZoomDist + 0.2f;  // 0.85
  int frames = 0;
  for (;;) {
    const float before = cam.smoothZoomDistance;
    rig.frames(1);
    ++frames;
    ASSERT_LT(frames, 200);
    // What this frame's smoothing made of the distance, before the switch cleared it.
    const float smoothed = math::lerp(before, cam.tpModeSwitchZoomDist, rig.world.time().smoothDeltaTime() * 9.0f);
    if (cam.thirdPersonActive) {
      EXPECT_GE(smoothed, mark);
      EXPECT_FLOAT_EQ(cam.smoothZoomDistance, smoothed);
      EXPECT_FLOAT_EQ(cam.zoomDistance, cam.tpModeSwitchZoomDist);
      continue;
    }
    EXPECT_LT(smoothed, mark);
    break;
  }
  EXPECT_FALSE(cam.switchingToFirstPerson);
  // The glide drew the offset in toward the first-person eye.
  EXPECT_LT(cam.currentOffset.x, cam.offset.x * 0.9f);
  EXPECT_GT(cam.currentOffset.y, cam.offset.y + 0.05f);
  EXPECT_LT(cam.currentOffset.y, cam.fpZoomHeadHeight);
  EXPECT_EQ(cam.smoothZoomDistance, 0.0f);
  EXPECT_EQ(cam.zoomDistance, 0.0f);
  EXPECT_EQ(cam.currentDistance, 0.0f);
  EXPECT_EQ(cam.hitDistance, 0.0f);
  EXPECT_FLOAT_EQ(pm.switchTime, rig.now());
  const glm::vec3 up = rig.body->transform().up();
  EXPECT_NEAR(glm::distance(cam.tpPivotPos, cam.camPos + up * cam.currentOffset.y * (rig.motor->capsuleHeight * 0.5f)),
              0.0f, 1e-5f);
  // The placement still ran, at distance 0.
  EXPECT_NEAR(glm::distance(rig.camPosition(), cam.camPos + up * cam.currentOffset.y), 0.0f, 1e-4f);
  EXPECT_TRUE(cam.tpInitialized);

  const float yaw = cam.tpYaw;
  const float pitch = cam.tpPitch;
  ASSERT_GT(pitch - rig.look->pitch, 0.5f);
  rig.frames(1);  // the first-person frame restores the mouse look and the gun sway
  EXPECT_FALSE(cam.tpInitialized);
  EXPECT_FALSE(rig.look->thirdPerson);
  EXPECT_TRUE(rig.sway->enabled());
  EXPECT_EQ(rig.sway->localSide, 0.0f);
  EXPECT_FLOAT_EQ(rig.look->yaw, yaw);
  EXPECT_FLOAT_EQ(rig.look->pitch, pitch);
  EXPECT_EQ(rig.look->recoilY, 0.0f);
  EXPECT_LT(math::angle(rig.pivot->transform().rotation(), math::euler(-pitch, yaw, 0.0f)), 1e-2f);
  EXPECT_NEAR(glm::distance(rig.camPosition(), cam.camPos), 0.0f, 1e-5f);
  EXPECT_FALSE(kit::hooks::playerCamera()->isThirdPersonActive());
}

// Takes hits and the use key, as a crate and a friendly NPC would.
class Crate : public engine::Component, public kit::DamageReceiver, public kit::Usable {
  QV_COMPONENT(Crate)
 public:
  float damage = 0.0f;
  int uses = 0;
  void applyDamage(const kit::DamageInfo& hit) override { damage += hit.amount; }
  bool canUse() const override { return true; }
  void useCommand() override { ++uses; }
};
const engine::MethodTable& Crate::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// With the orbit camera 6.5 m behind, a swing and the use key still reach a crate 1.2 m ahead of the body, as
// they do in first person.
TEST(ThirdPersonKit, ASwingAndTheUseKeyReachACrateJustAheadInEitherView) {
  for (const bool thirdPerson : {false, true}) {
    SCOPED_TRACE(thirdPerson ? "third person" : "first person");
    CameraRig rig;
    rig.gun->meleeDamage = 50.0f;
    rig.settle();
    if (thirdPerson) {
      rig.enterThirdPerson();
      rig.input->script.moveY = 1.0f;  // a first move: follow mode puts the pivot on the camera
      rig.frames(4);
      rig.input->script.moveY = 0.0f;
      rig.seconds(1.5);
      ASSERT_GT(glm::distance(rig.camPosition(), rig.bodyPosition()), 5.0f);
    }
    engine::GameObject& crate = rig.world.createObject("Crate");
    crate.transform().setPosition(rig.bodyPosition() + glm::vec3(0.0f, 0.2f, 1.4f));
    crate.addComponent<engine::BoxCollider>(glm::vec3(0.8f, 2.4f, 0.4f));
    Crate& c = crate.addComponent<Crate>();
    rig.frames(2);
    rig.input->script.melee = true;
    rig.frames(1);
    rig.input->script.melee = false;
    rig.seconds(0.6);
    EXPECT_FLOAT_EQ(c.damage, 50.0f);
    rig.input->script.use = true;
    rig.frames(1);
    rig.input->script.use = false;
    rig.frames(1);
    EXPECT_EQ(c.uses, 1);
  }
}

TEST(GlideBack, NeverStartsWhenFirstPersonIsNotAllowed) {
  CameraRig rig;
  rig.cam->allowFirstPerson = false;
  orbitSettled(rig);
  rig.holdToggle(1);
  EXPECT_FALSE(rig.cam->switchingToFirstPerson);
  rig.seconds(1.0);
  EXPECT_TRUE(rig.cam->thirdPersonActive);
}

}  // namespace
