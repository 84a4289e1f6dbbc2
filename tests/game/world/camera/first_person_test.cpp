// The first-person eye: start-up, the pause guard, the lag and its suppression, head height, roll and bob, and the
// landing dip, driven by the kit's real components on a physics floor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/anim/animator.h"
#include "platform/engine/anim/controller.h"
#include "platform/engine/core/math.h"
#include "platform/kit/kit_player_model.h"
#include "platform/kit/kit_recenter.h"
#include "tests/game/world/camera/camera_rig.h"

namespace {

using camtest::CameraRig;
using camtest::CaseName;
using game::CameraControl;
namespace math = engine::math;

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

// Degrees in (-180, 180].
float signedDeg(float deg) { return math::deltaAngle(0.0f, deg); }

// ---------------------------------------------------------------- ClampAngle

struct ClampCase {
  const char* name;
  float angle, min, max, expected;
};

class ClampAngleTable : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampAngleTable, ReducesKeepingTheSignThenClamps) {
  const ClampCase& c = GetParam();
  EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampAngleTable,
                         ::testing::Values(ClampCase{"PositiveWrap", 370.0f, -360.0f, 360.0f, 10.0f},
                                           ClampCase{"NegativeKeepsItsSign", -370.0f, -25.0f, 85.0f, -10.0f},
                                           ClampCase{"FullTurnIsZero", 360.0f, -360.0f, 360.0f, 0.0f},
                                           ClampCase{"TwoTurnsAndAHalfDegree", 720.5f, -360.0f, 360.0f, 0.5f},
                                           ClampCase{"NegativeBeyondATurn", -725.0f, -360.0f, 360.0f, -5.0f},
                                           ClampCase{"AboveTheMaximum", 100.0f, -25.0f, 85.0f, 85.0f},
                                           ClampCase{"BelowTheMinimum", -30.0f, -25.0f, 85.0f, -25.0f},
                                           ClampCase{"WrapsThenClamps", 455.0f, -25.0f, 85.0f, 85.0f},
                                           ClampCase{"NotWrappedTo0To360", -10.0f, -360.0f, 360.0f, -10.0f},
                                           ClampCase{"InsideUntouched", 45.0f, -25.0f, 85.0f, 45.0f}),
                         CaseName{});

// ---------------------------------------------------------------- start-up and the eye

TEST(CameraStartUp, TakesItsReferencesAndIsWhatTheKitAndTheAgentsFind) {
  CameraRig rig;
  rig.frames(1);
  CameraControl& cam = *rig.cam;
  EXPECT_EQ(cam.weaponObj.get(), rig.weapon);
  EXPECT_EQ(cam.playerTransform.get(), &rig.body->transform());
  EXPECT_EQ(cam.myTransform.get(), &rig.camera->transform());
  EXPECT_EQ(cam.mainCameraTransform.get(), &rig.camera->transform());
  EXPECT_EQ(cam.MouseLookComponent.get(), rig.look);
  EXPECT_EQ(cam.CamAnimsComponent.get(), rig.anims);
  EXPECT_EQ(cam.MotorComponent.get(), rig.motor);
  EXPECT_EQ(cam.SightsComponent.get(), rig.sights);
  EXPECT_EQ(cam.PlayerComponent.get(), rig.player);
  EXPECT_EQ(cam.InputComponent.get(), rig.input);
  EXPECT_EQ(cam.SwayComponent.get(), rig.sway);
  EXPECT_EQ(cam.WeaponsComponent.get(), rig.holder);
  EXPECT_EQ(cam.CurrentWeaponComponent.get(), rig.gun);
  EXPECT_FALSE(cam.RecenterComponent);
  EXPECT_EQ(cam.currentOffset, cam.offset);
  EXPECT_EQ(cam.zoomDistance, 0.0f);
  EXPECT_EQ(cam.currentDistance, 0.0f);

  EXPECT_EQ(kit::hooks::playerCamera(), static_cast<kit::PlayerCameraLink*>(&cam));
  EXPECT_EQ(kit::hooks::playerCamera()->getWeaponObj(), rig.weapon);
  CameraControl* onMain = CameraControl::findOnMainCamera(rig.world);
  ASSERT_EQ(onMain, &cam);
  EXPECT_EQ(onMain->playerObj.get(), rig.body);
  for (const engine::LogEntry& e : engine::LogSink::entries()) EXPECT_EQ(e.level, engine::LogLevel::Info) << e.text;
}

TEST(CameraStartUp, AMissingKitComponentIsReportedOnceAndTheCameraHoldsStill) {
  CameraRig rig;
  rig.world.destroy(*rig.sights);
  rig.frames(1);
  const glm::vec3 before = rig.camPosition();
  rig.seconds(0.5);
  EXPECT_EQ(engine::LogSink::count("CameraControl on Main Camera: missing KitSights; the camera holds still"), 1);
  EXPECT_EQ(rig.camPosition(), before);
}

TEST(FirstPersonEye, SitsAtTheHeadHeightAboveTheBody) {
  CameraRig rig;
  rig.body->transform().setPosition({2.0f, 1.0f, -3.0f});
  rig.anims->setEnabled(false);  // no step cycle: the eye is the lagged body plus the head height
  rig.settle();
  const glm::vec3 body = rig.bodyPosition();
  EXPECT_NEAR(glm::distance(rig.camPosition(), body + glm::vec3(0.0f, rig.motor->midPos, 0.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(rig.pivot->transform().position(), rig.camPosition()), 0.0f, 1e-5f);
  EXPECT_FALSE(rig.look->thirdPerson);
}

// ---------------------------------------------------------------- pause guard and the landing dip

TEST(PauseGuard, AtTimeScaleZeroTheViewHoldsWhileTheLandingDipKeepsRunning) {
  CameraRig rig;
  rig.motor->setEnabled(false);  // the body's fall state is scripted
  rig.settle();
  rig.motor->fallingDistance = 3.0f;  // airborne long enough for the latch to clear
  rig.seconds(0.5);
  ASSERT_FALSE(rig.cam->landState);
  rig.motor->fallingDistance = 0.0f;
  rig.frames(3);  // landed: the dip is sinking
  ASSERT_LT(rig.cam->landBobValue, 0.0f);

  rig.world.time().setTimeScale(0.0f);
  rig.frames(1);
  const glm::vec3 camPos = rig.camPosition();
  const glm::quat camRot = rig.camera->transform().rotation();
  const glm::vec3 pivotPos = rig.pivot->transform().position();
  const float dip = rig.cam->landBobValue;
  EXPECT_FLOAT_EQ(rig.sights->jumpAmt, dip * 0.3f);

  rig.body->transform().setPosition(rig.bodyPosition() + glm::vec3(3.0f, 0.0f, 1.0f));
  rig.input->script.lookX = 20.0f;
  rig.input->script.zoom = true;          // the player aims while paused: the dip's scale follows at once
  rig.input->script.toggleCamera = true;  // and presses the camera toggle, which waits for the game to run
  rig.frames(10);
  EXPECT_FALSE(rig.cam->thirdPersonActive);
  EXPECT_EQ(rig.camPosition(), camPos);
  EXPECT_EQ(rig.camera->transform().rotation(), camRot);
  EXPECT_EQ(rig.pivot->transform().position(), pivotPos);
  EXPECT_TRUE(rig.player->zoomed);
  EXPECT_FLOAT_EQ(rig.cam->landBobValue, dip);  // no game time passes, so the dip itself stands
  EXPECT_FLOAT_EQ(rig.sights->jumpAmt, dip * 0.1f);

  // A forced move while paused silences the dip in KitSights at once.
  kit::hooks::playerCamera()->setMovingTime(rig.now());
  rig.frames(1);
  EXPECT_EQ(rig.sights->jumpAmt, 0.0f);

  rig.world.time().setTimeScale(1.0f);
  rig.input->script = {};
  rig.seconds(0.5);
  EXPECT_FALSE(rig.cam->thirdPersonActive);                   // the press edge came and went while paused
  EXPECT_GT(glm::distance(rig.camPosition(), camPos), 1.0f);  // moving again
  EXPECT_EQ(rig.cam->landBobValue, 0.0f);                     // and the dip ran out
}

struct DipCase {
  const char* name;
  int fps;
};

class LandingDipTable : public ::testing::TestWithParam<DipCase> {};

// With the defaults the dip sinks for 0.175 s, rises for 0.175 s and is about 0.175 deep (one frame's step
// either way, since the frames fall where they fall).
TEST_P(LandingDipTable, SinksForHalfTheLandTimeAndRisesForTheOtherHalf) {
  CameraRig rig(GetParam().fps);
  rig.motor->setEnabled(false);
  rig.settle();
  rig.motor->fallingDistance = 2.0f;
  rig.seconds(0.5);
  rig.motor->fallingDistance = 0.0f;
  rig.frames(1);
  const float landed = rig.now();
  EXPECT_TRUE(rig.cam->landState);
  EXPECT_FLOAT_EQ(rig.cam->landStartTime, landed);

  struct Sample {
    float since, value, jump;
  };
  std::vector<Sample> samples{{0.0f, rig.cam->landBobValue, rig.sights->jumpAmt}};
  while (rig.now() < landed + 0.5f) {
    rig.frames(1);
    samples.push_back({rig.now() - landed, rig.cam->landBobValue, rig.sights->jumpAmt});
  }
  const float dt = rig.dt();
  size_t deepest = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (samples[i].value < samples[deepest].value) deepest = i;
  EXPECT_NEAR(samples[deepest].since, 0.175f, dt);
  EXPECT_NEAR(samples[deepest].value, -0.175f, dt);
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    EXPECT_FLOAT_EQ(s.jump, s.value * 0.3f) << "at " << s.since;
    if (i > 0 && i <= deepest) {
      EXPECT_LT(s.value, samples[i - 1].value) << "sinking at " << s.since;
    }
    if (i > deepest && s.since < 0.35f - 1e-4f) {
      EXPECT_GT(s.value, samples[i - 1].value) << "rising at " << s.since;
    }
    if (s.since > 0.35f + 1e-4f) {
      EXPECT_EQ(s.value, 0.0f) << "over at " << s.since;
    }
  }
  EXPECT_GT(samples[deepest].since, 0.175f - dt);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LandingDipTable, ::testing::Values(DipCase{"At30Fps", 30}, DipCase{"At50Fps", 50}),
                         CaseName{});

TEST(LandingDip, AJumpDoesNotLandAndTheFirstGroundedFrameOfALevelDipsOnlyAfterTheGrace) {
  CameraRig rig;
  rig.motor->setEnabled(false);
  rig.frames(1);
  // The first grounded frame latches a dip, but KitSights sees none while the level-start grace runs.
  EXPECT_TRUE(rig.cam->landState);
  EXPECT_LT(rig.cam->landBobValue, 0.0f);
  EXPECT_EQ(rig.sights->jumpAmt, 0.0f);
  rig.settle();
  rig.motor->jumping = true;  // taking off from the ground: not a landing
  rig.motor->fallingDistance = 0.5f;
  rig.seconds(0.5);
  EXPECT_FALSE(rig.cam->landState);
  EXPECT_EQ(rig.cam->landBobValue, 0.0f);
  rig.motor->jumping = false;
  rig.frames(1);
  EXPECT_TRUE(rig.cam->landState);
  EXPECT_LT(rig.sights->jumpAmt, 0.0f);
}

// ---------------------------------------------------------------- the lag

TEST(PositionLag, NoLagForThreeQuartersOfASecondAfterTheKitMovesThePlayer) {
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.settle();
  rig.motor->teleport({5.0f, 1.0f, 5.0f});  // tells the camera through the kit's link
  const float moved = rig.now();
  EXPECT_FLOAT_EQ(rig.cam->movingTime, moved);
  rig.input->script.moveY = 1.0f;  // walk at once
  float worstGap = 0.0f;
  while (rig.now() < moved + 0.7f) {
    rig.frames(1);
    worstGap = std::max(worstGap, glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())));
    EXPECT_EQ(rig.cam->lerpSpeedAmt, 0.0f);
    EXPECT_EQ(rig.sights->jumpAmt, 0.0f);
  }
  EXPECT_GT(glm::distance(flat(rig.bodyPosition()), glm::vec2(5.0f, 5.0f)), 1.5f);  // it did walk
  EXPECT_LT(worstGap, 1e-3f);

  rig.seconds(0.5);  // past the grace the lag comes back
  EXPECT_FLOAT_EQ(rig.cam->lerpSpeedAmt, rig.cam->camSmoothSpeed);
  const float trail = glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition()));
  // A critically damped follower trails a steady walk by up to speed x smoothing time.
  const float bound = rig.motor->settings.walkSpeed * rig.cam->camSmoothSpeed;
  EXPECT_GT(trail, 0.5f * bound);
  EXPECT_LE(trail, bound);
}

TEST(PositionLag, ARecentreJumpsWithTheWorldInsteadOfGliding) {
  CameraRig rig;
  rig.anims->setEnabled(false);
  auto& recenter = rig.body->addComponent<kit::KitRecenter>();
  rig.settle();
  ASSERT_EQ(rig.cam->RecenterComponent.get(), &recenter);
  // The world shifts under the player by 40 m this frame.
  rig.body->transform().setPosition(rig.bodyPosition() + glm::vec3(40.0f, 0.0f, 0.0f));
  recenter.lastRecenterTime = rig.now() + rig.dt();
  rig.frames(1);
  EXPECT_LT(glm::distance(flat(rig.camPosition()), flat(rig.bodyPosition())), 1e-4f);
}

// The critically damped smoothing, frame by frame, where it moves the eye: the lag after the body steps 1 m
// aside (smoothing time 0.075 s on the vector form) and the head height after the motor's mid position drops
// 0.7 m (0.15 s on the scalar form), at 40 fps. The values follow the published coefficients (x + 0.48 x^2 +
// 0.235 x^3); another pair moves them by a millimetre or more.
struct DampCase {
  const char* name;
  bool headHeight;
  float expected[4];  // metres moved toward the target after frames 1..4
};

class SmoothDampTable : public ::testing::TestWithParam<DampCase> {};

TEST_P(SmoothDampTable, TheEyeFollowsTheCriticallyDampedCurve) {
  const DampCase& c = GetParam();
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.motor->setEnabled(false);
  rig.settle();
  ASSERT_FLOAT_EQ(rig.cam->lerpSpeedAmt, 0.075f);
  const glm::vec3 start = rig.camPosition();
  if (c.headHeight) {
    rig.motor->cameraDampSpeed = 0.15f;
    rig.motor->midPos = 0.0f;
  } else {
    rig.body->transform().setPosition(rig.bodyPosition() + glm::vec3(1.0f, 0.0f, 0.0f));
  }
  for (int frame = 0; frame < 4; ++frame) {
    rig.frames(1);
    const glm::vec3 moved = rig.camPosition() - start;
    EXPECT_NEAR(c.headHeight ? -moved.y : moved.x, c.expected[frame], 1e-4f) << "frame " << frame + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothDampTable,
    ::testing::Values(DampCase{"PositionLag", false, {0.14514f, 0.38614f, 0.59518f, 0.74622f}},
                      DampCase{
                          "HeadHeight", true, {0.7f - 0.66888f, 0.7f - 0.59919f, 0.7f - 0.5153f, 0.7f - 0.43084f}}),
    CaseName{});

struct ParentCase {
  const char* name;
  bool detachRoot;
  bool onPlatform;
  float goal;
};

class LagParentTable : public ::testing::TestWithParam<ParentCase> {};

TEST_P(LagParentTable, TheLagTimeEasesTowardItsGoalAtOneSecondPerSecond) {
  const ParentCase& c = GetParam();
  CameraRig rig;
  rig.player->detachRoot = c.detachRoot;
  rig.settle();
  ASSERT_EQ(rig.player->rootDetached, c.detachRoot);
  ASSERT_FLOAT_EQ(rig.cam->lerpSpeedAmt, 0.075f);
  if (c.onPlatform) {
    engine::GameObject& platform = rig.world.createObject("Lift");
    rig.body->transform().setParent(&platform.transform());
  }
  rig.frames(1);
  const float dt = rig.dt();
  EXPECT_NEAR(rig.cam->lerpSpeedAmt, std::max(c.goal, 0.075f - dt), 1e-6f);
  rig.seconds(0.5);
  EXPECT_FLOAT_EQ(rig.cam->lerpSpeedAmt, c.goal);
}

INSTANTIATE_TEST_SUITE_P(Parents, LagParentTable,
                         ::testing::Values(ParentCase{"InItsContainer", false, false, 0.075f},
                                           ParentCase{"ContainerBodyOnAPlatform", false, true, 0.01f},
                                           ParentCase{"DetachedAtTheRoot", true, false, 0.075f},
                                           ParentCase{"DetachedBodyOnAPlatform", true, true, 0.01f}),
                         CaseName{});

// ---------------------------------------------------------------- head height, roll and bob

TEST(HeadHeight, FollowsTheMotorsMidPositionWithItsDampSpeedAndIgnoresTheThirdPersonStance) {
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.motor->setEnabled(false);
  rig.settle();
  const float top = rig.camPosition().y;
  EXPECT_NEAR(top, rig.bodyPosition().y + 0.7f, 1e-3f);
  rig.motor->midPos = 0.0f;  // crouched
  rig.motor->crouched = true;
  rig.motor->moving = true;
  rig.motor->cameraDampSpeed = 0.15f;
  rig.frames(1);
  const float afterOne = rig.camPosition().y;
  EXPECT_LT(afterOne, top);
  EXPECT_GT(afterOne, rig.bodyPosition().y + 0.3f);  // smoothed, not a snap
  rig.seconds(1.0);
  EXPECT_NEAR(rig.camPosition().y, rig.bodyPosition().y, 1e-3f);
  // The stance offset is worked out but only the third-person eye uses it.
  EXPECT_FLOAT_EQ(rig.cam->stanceHeightTarget, rig.cam->currentOffset.y * 0.5f);
}

struct RollCase {
  const char* name;
  bool afterFirstSecond;
  bool underwater;
  float expectedRate;  // the rig sets rollReturnSpeed 5 and swimRollReturnSpeed 2
};

class RollReturnTable : public ::testing::TestWithParam<RollCase> {};

TEST_P(RollReturnTable, TheCameraLevelsOutAtTheRateInForce) {
  const RollCase& c = GetParam();
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.motor->setEnabled(false);  // the water flag and the roll inputs are scripted
  rig.sights->setEnabled(false);
  rig.sights->rollReturnSpeed = 5.0f;
  rig.sights->swimRollReturnSpeed = 2.0f;
  rig.frames(2);
  if (c.afterFirstSecond) rig.settle();
  rig.cam->setViewUnderwater(c.underwater);
  rig.camera->transform().setLocalRotation(math::euler(0.0f, 0.0f, 20.0f));
  rig.frames(1);
  EXPECT_FLOAT_EQ(rig.cam->rollReturnSpeedAmt, c.expectedRate);
  const float roll = signedDeg(rig.camera->transform().localEulerAngles().z);
  EXPECT_NEAR(roll, 20.0f * (1.0f - rig.dt() * c.expectedRate), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollReturnTable,
                         ::testing::Values(RollCase{"FirstSecondOfTheLevel", false, false, 32.0f},
                                           RollCase{"FirstSecondUnderWater", false, true, 32.0f},
                                           RollCase{"Later", true, false, 5.0f},
                                           RollCase{"LaterUnderWater", true, true, 2.0f}),
                         CaseName{});

struct AngleCase {
  const char* name;
  glm::vec3 animAngles;     // KitCameraAnims: x yaw, y pitch, z roll
  glm::vec3 bobAmt;         // KitSights' camera angle bob amounts
  glm::vec3 anglesAnim;     // CameraAnglesAnim
  glm::vec3 expected;       // camera local (pitch, yaw, roll) after one frame, in units of angleAnimFactor
  float clipLength = 0.0f;  // s of the camera animator's one state; 0: no controller
};

class AnimatedAnglesTable : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AnimatedAnglesTable, PitchTakesTheYComponentsAndYawTheX) {
  const AngleCase& c = GetParam();
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.sights->setEnabled(false);
  rig.motor->setEnabled(false);
  if (c.clipLength > 0.0f) {
    engine::anim::ControllerDef def;
    def.states.push_back({.name = "Shake", .length = c.clipLength});
    rig.camera->getComponent<engine::Animator>()->setController(engine::anim::buildController(def, "test").controller);
  }
  rig.settle();
  rig.anims->animAngles = c.animAngles;
  rig.sights->cameraAngleBobAmt = c.bobAmt;
  rig.sights->swaySide = 0.0f;
  rig.cam->CameraAnglesAnim = c.anglesAnim;
  rig.camera->transform().setLocalRotation(math::kIdentity);
  rig.frames(1);
  const float f = rig.cam->angleAnimFactor;
  EXPECT_FLOAT_EQ(f, rig.dt() * 75.0f);
  const glm::vec3 e = rig.camera->transform().localEulerAngles();
  EXPECT_NEAR(signedDeg(e.x), c.expected.x * f, 1e-3f);
  EXPECT_NEAR(signedDeg(e.y), c.expected.y * f, 1e-3f);
  EXPECT_NEAR(signedDeg(e.z), c.expected.z * f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatedAnglesTable,
    ::testing::Values(
        AngleCase{"PitchFromY", {0, 1, 0}, {0, 2, 0}, {0, 0, 0}, {-2, 0, 0}},
        AngleCase{"YawFromX", {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, -2, 0}},
        AngleCase{"CrossedComponentsDoNotMix", {1, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0}},
        AngleCase{"RollFromZ", {0, 0, 1}, {0, 0, 3}, {0, 0, 0}, {0, 0, -3}},
        AngleCase{"AnimatedAnglesAddAsGiven", {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        // The camera's animation writes the angles while it plays; once its clip is over they go.
        AngleCase{"AnimatedAnglesWhileTheCameraClipPlays", {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}, 100.0f},
        AngleCase{"AnimatedAnglesClearedOnceTheCameraClipEnds", {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, 0.5f}),
    CaseName{});

TEST(Roll, StrafingLeaningAndLookSwayRollTheCamera) {
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.sights->setEnabled(false);
  rig.motor->setEnabled(false);
  rig.sights->cameraAngleBobAmt = glm::vec3(0.0f);
  rig.settle();
  const float r = rig.cam->rollReturnSpeedAmt;

  auto rollAfterOneFrame = [&] {
    rig.camera->transform().setLocalRotation(math::kIdentity);
    rig.frames(1);
    return signedDeg(rig.camera->transform().localEulerAngles().z);
  };
  const float dt = rig.dt();
  rig.motor->sidewaysInput = 1.0f;
  EXPECT_NEAR(rollAfterOneFrame(), -rig.sights->walkStrafeRoll * dt * r, 1e-4f);
  rig.motor->sprinting = true;
  EXPECT_NEAR(rollAfterOneFrame(), -rig.sights->sprintStrafeRoll * dt * r, 1e-4f);
  rig.motor->sprinting = false;
  rig.motor->sidewaysInput = 0.0f;
  rig.motor->leanAmt = 1.0f;
  EXPECT_NEAR(rollAfterOneFrame(), -3.0f * dt * r, 1e-4f);
  rig.motor->leanAmt = 0.0f;
  rig.sights->swaySide = 1.0f;  // turning: look roll -100 x lookRoll at normal speed
  EXPECT_NEAR(rollAfterOneFrame(), 100.0f * rig.sights->lookRoll * dt * r, 1e-4f);
  rig.motor->sprinting = true;  // sprinting at normal speed has no look roll
  EXPECT_NEAR(rollAfterOneFrame(), 0.0f, 1e-5f);
  EXPECT_EQ(rig.cam->lookRollAmt, 0.0f);
}

// The look roll in bullet time: twice as strong while sprinting, the swimming roll under water.
struct LookRollCase {
  const char* name;
  float timeScale;
  bool sprinting;
  bool underwater;
  float perRoll;  // lookRollAmt per unit of KitSights' bullet-time look roll (or swim look roll)
};

class LookRollTable : public ::testing::TestWithParam<LookRollCase> {};

TEST_P(LookRollTable, TheCameraRollsWithTheLookSwayByTheRollInForce) {
  const LookRollCase& c = GetParam();
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.sights->setEnabled(false);
  rig.motor->setEnabled(false);
  rig.sights->cameraAngleBobAmt = glm::vec3(0.0f);
  rig.sights->bulletTimeLookRoll = 0.02f;
  rig.sights->swimLookRoll = 0.03f;
  rig.settle();
  rig.world.time().setTimeScale(c.timeScale);
  rig.frames(10);  // the smoothed frame time settles
  rig.motor->sprinting = c.sprinting;
  rig.cam->setViewUnderwater(c.underwater);
  rig.sights->swaySide = 1.0f;
  rig.camera->transform().setLocalRotation(math::kIdentity);
  rig.frames(1);
  const float unit = c.underwater ? rig.sights->swimLookRoll : rig.sights->bulletTimeLookRoll;
  const float lookRoll = c.perRoll * unit;
  const float roll = signedDeg(rig.camera->transform().localEulerAngles().z);
  EXPECT_NEAR(roll, -lookRoll * rig.dt() * rig.cam->rollReturnSpeedAmt, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookRollTable,
                         ::testing::Values(LookRollCase{"WalkingInBulletTime", 0.5f, false, false, 0.5f * -500.0f},
                                           LookRollCase{"SprintingInBulletTime", 0.5f, true, false, 0.5f * -1000.0f},
                                           LookRollCase{"SprintingAtAQuarterSpeed", 0.25f, true, false,
                                                        0.75f * -1000.0f},
                                           LookRollCase{"UnderWaterInBulletTime", 0.5f, false, true, -100.0f},
                                           LookRollCase{"SprintingAtNormalSpeed", 1.0f, true, false, 0.0f}),
                         CaseName{});

TEST(FirstPersonEye, TheLeanShiftsTheEyeAlongTheBodysRight) {
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.motor->setEnabled(false);
  rig.body->transform().setRotation(math::euler(0.0f, -90.0f, 0.0f));  // facing -x: the right is +z
  rig.settle();
  const glm::vec3 upright = rig.camPosition();
  rig.motor->leanPos = 0.4f;
  rig.seconds(0.5);
  EXPECT_NEAR(glm::distance(rig.camPosition(), upright + glm::vec3(0.0f, 0.0f, 0.4f)), 0.0f, 1e-4f);
}

TEST(PositionBob, SidewaysAlongTheBodyAndUpAlongTheWorld) {
  CameraRig rig;
  rig.anims->setEnabled(false);
  rig.sights->setEnabled(false);
  rig.motor->setEnabled(false);
  rig.body->transform().setRotation(math::euler(0.0f, 90.0f, 0.0f));  // the body's right is world -z
  rig.settle();
  const glm::vec3 still = rig.camPosition();
  rig.anims->animPosition = glm::vec2(1.0f, 1.0f);
  rig.sights->cameraPositionBobAmt = glm::vec2(0.2f, 0.1f);
  rig.frames(1);
  const glm::vec3 moved = rig.camPosition() - still;
  EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
  EXPECT_NEAR(moved.z, -0.2f, 1e-4f);
  EXPECT_NEAR(moved.y, 0.1f, 1e-4f);
}

}  // namespace
