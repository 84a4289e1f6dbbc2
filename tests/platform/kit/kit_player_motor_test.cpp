// KitPlayerMotor on real physics: walls at any speed, stances and head room, gravity, jumps, steps, water, lean.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/kit_water_zone.h"
#include "platform/kit/motor_step.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

using kittest::box;
using kittest::Rig;

// Drives a full player rig through scripted input and checks where the body ends up, which stance
// flags are set and how the lean behaves, using real colliders for walls, ceilings and ledges.
// Tests set the input script, run frames or seconds so the motor can react, then read its public
// state; scripted values stay in force until changed, so a key press has to be released by hand.
// The last test leaves the rig out and calls the step function directly with a flat plane, where
// speeds and heights can be worked out exactly.
class Motor : public Rig {};

TEST_F(Motor, SettlesOnTheFloorUnderGravity) {
  body->transform().setPosition({0, 4.0f, 0});
  seconds(0.2);
  EXPECT_FALSE(motor->grounded);
  EXPECT_GT(motor->fallingDistance, 0.1f);
  seconds(1.5);
  EXPECT_TRUE(motor->grounded);
  EXPECT_FLOAT_EQ(motor->fallingDistance, 0.0f);
  EXPECT_NEAR(bodyPosition().y, 1.0f, 0.05f);  // feet on the floor: origin half the standing height up
}

TEST_F(Motor, DoesNotPassThroughAThinWallAtAnySpeed) {
  box(world, "Wall", {0, 1.5f, 5.0f}, {20, 3, 0.1f});
  struct Case {
    float sprintSpeed;
  };
  for (const Case c : {Case{7.5f}, Case{40.0f}, Case{150.0f}}) {
    // The rig is shared by the three speeds, so the body goes back to the start before each run;
    // otherwise the later cases would begin already pressed against the wall.
    motor->teleport({0, 1.02f, 0});
    motor->settings.sprintSpeed = c.sprintSpeed;
    // High enough to reach the top speed almost at once: over a 0.025 s step it allows a gain of
    // 250 m/s, more than the fastest case. At 150 m/s such a step covers 3.75 m, many times the
    // 0.1 m thickness of the wall.
    motor->settings.groundAcceleration = 10000.0f;
    input->script.moveY = 1.0f;
    input->script.sprint = true;
    float furthest = 0.0f;
    for (int i = 0; i < 120; ++i) {
      frames(1);
      // The maximum is kept rather than the final position, so passing through the wall and being
      // pushed back would still show.
      furthest = std::max(furthest, bodyPosition().z);
    }
    EXPECT_TRUE(motor->sprinting) << c.sprintSpeed;
    // The wall's near face is at 4.95; the capsule's front stays before it.
    EXPECT_LT(furthest, 4.95f - motor->settings.radius + 0.01f) << c.sprintSpeed;
    // The lower bound proves the body got to the wall; without it a motor that barely moved would
    // pass.
    EXPECT_GT(furthest, 4.95f - motor->settings.radius - 0.1f) << c.sprintSpeed;
  }
}

TEST_F(Motor, SlidesAlongAWallItRunsIntoAtAnAngle) {
  box(world, "Wall", {0, 1.5f, 3.0f}, {40, 3, 0.2f});
  // Lets the look component start first, because its start takes over the pivot's facing and would
  // overwrite a yaw set earlier.
  frames(1);
  look->yaw = 45.0f;  // forward-right into the wall
  input->script.moveY = 1.0f;
  seconds(2.0);
  EXPECT_LT(bodyPosition().z, 2.9f - motor->settings.radius + 0.01f);
  // The wall's near face is at z = 2.9, so a body that went in at 45 degrees and stopped there
  // would have x below 2.9. Passing 4 is only possible by sliding.
  EXPECT_GT(bodyPosition().x, 4.0f);  // kept moving along it
}

TEST_F(Motor, CrouchAndProneLowerTheHeadHeightTargetAndTheCapsule) {
  frames(5);
  const float standing = motor->midPos;
  EXPECT_FLOAT_EQ(motor->capsuleHeight, motor->settings.standHeight);
  // One frame down and one frame up make a single press; the stance is expected to outlast the
  // release.
  input->script.crouch = true;
  frames(1);
  input->script.crouch = false;
  frames(1);
  EXPECT_TRUE(motor->crouched);
  EXPECT_LT(motor->midPos, standing);
  EXPECT_LT(motor->capsuleHeight, motor->settings.standHeight);
  const float crouched = motor->midPos;
  input->script.prone = true;
  frames(1);
  input->script.prone = false;
  frames(1);
  EXPECT_TRUE(motor->prone);
  EXPECT_FALSE(motor->crouched);
  EXPECT_LT(motor->midPos, crouched);
  // Prone again: back up to standing, and the head height target with it.
  input->script.prone = true;
  frames(1);
  input->script.prone = false;
  frames(1);
  EXPECT_FALSE(motor->prone);
  EXPECT_FLOAT_EQ(motor->midPos, standing);
}

TEST_F(Motor, StaysCrouchedUnderALowCeilingUntilThereIsHeadRoom) {
  frames(5);
  input->script.crouch = true;
  frames(1);
  input->script.crouch = false;
  frames(1);
  ASSERT_TRUE(motor->crouched);
  // A slab whose underside is at 1.5 m: room for the crouched capsule (1.2 m), not for standing (2 m).
  box(world, "Ceiling", {0, 1.75f, 0}, {6, 0.5f, 6});
  frames(2);
  input->script.crouch = true;
  frames(1);
  input->script.crouch = false;
  seconds(0.5);
  EXPECT_TRUE(motor->crouched);
  input->script.moveY = 1.0f;  // crawl out from under it
  seconds(3.0);
  input->script.moveY = 0.0f;
  frames(2);
  // Crouch was pressed just once under the slab and not again after leaving it, so the request to
  // stand has to stay pending until there is room. The slab ends at z = 3, which the crawl must
  // pass.
  EXPECT_FALSE(motor->crouched);
  EXPECT_FLOAT_EQ(motor->capsuleHeight, motor->settings.standHeight);
}

TEST_F(Motor, JumpsAndLands) {
  seconds(0.5);
  ASSERT_TRUE(motor->grounded);
  const float floorY = bodyPosition().y;
  input->script.jump = true;
  frames(1);
  input->script.jump = false;
  EXPECT_TRUE(motor->jumping);
  float top = floorY;
  // The 40 frames have to cover both the rise and the fall, since the landing is checked straight
  // after the loop.
  for (int i = 0; i < 40; ++i) {
    frames(1);
    top = std::max(top, bodyPosition().y);
  }
  // Peak height of a ballistic rise, v * v / (2 * g): 4 m/s against 10 m/s² would give 0.8 m. The
  // tolerance leaves room for the height being sampled once per frame.
  const float expected = motor->settings.jumpSpeed * motor->settings.jumpSpeed / (2.0f * motor->settings.gravity);
  EXPECT_NEAR(top - floorY, expected, 0.12f);
  EXPECT_TRUE(motor->grounded);
  EXPECT_FALSE(motor->jumping);
  EXPECT_NEAR(bodyPosition().y, floorY, 0.03f);
}

TEST_F(Motor, ClimbsLedgesUpToTheStepHeightOnly) {
  box(world, "Step", {0, 0.15f, 3.0f}, {4, 0.3f, 2});  // 0.3 m: walks up
  box(world, "Ledge", {0, 0.3f, 8.0f}, {4, 0.6f, 2});  // 0.6 m: a wall to the walker
  input->script.moveY = 1.0f;
  // Timed to catch the body while it is still on the step, which spans z = 2 to 4 with its top at
  // 0.3; the origin then rides at 1.0 + 0.3.
  seconds(0.8);
  ASSERT_GT(bodyPosition().z, 2.0f);
  EXPECT_NEAR(bodyPosition().y, 1.3f, 0.05f);  // standing on the step
  seconds(3.0);
  // Off the step again and stopped by the 0.6 m ledge.
  EXPECT_LT(bodyPosition().z, 7.0f - motor->settings.radius + 0.02f);
  EXPECT_NEAR(bodyPosition().y, 1.0f, 0.05f);
}

TEST_F(Motor, SwimsInAWaterVolume) {
  engine::GameObject& pool = world.createObject("Water");
  pool.transform().setPosition({0, 1.0f, 10.0f});
  pool.addComponent<kit::KitWaterZone>().size = {10, 2, 10};  // surface at y = 2
  seconds(0.3);
  EXPECT_FALSE(motor->swimming);
  motor->teleport({0, 1.0f, 10.0f});
  seconds(0.5);
  EXPECT_TRUE(motor->swimming);
  EXPECT_FALSE(motor->crouched);
  motor->teleport({0, 1.02f, -5.0f});
  seconds(0.5);
  EXPECT_FALSE(motor->swimming);
}

TEST_F(Motor, LeansAndAWallBesideTheHeadShortensTheLean) {
  seconds(0.3);
  input->script.leanRight = true;
  seconds(0.6);
  EXPECT_FLOAT_EQ(motor->leanAmt, 1.0f);
  EXPECT_NEAR(motor->leanPos, motor->settings.leanDistance, 1e-4f);
  // The body stands at x = 0 facing +z, so the world x of the lean object is the sideways offset
  // itself.
  EXPECT_NEAR(motor->leanObj->transform().position().x, motor->settings.leanDistance, 1e-3f);
  input->script.leanRight = false;
  input->script.leanLeft = true;
  // Longer than the first wait because the lean travels from 1 through 0 to -1, twice the
  // distance.
  seconds(0.8);
  EXPECT_FLOAT_EQ(motor->leanAmt, -1.0f);
  // Added while the full lean is already held, so the motor must shorten a lean in progress and
  // not just limit a new one.
  box(world, "Pillar", {-0.6f, 1.5f, 0}, {0.2f, 3, 2});  // inner face 0.5 m to the left
  frames(2);
  EXPECT_LT(motor->leanPos, 0.0f);
  EXPECT_GT(motor->leanPos, -0.35f);
}

TEST_F(Motor, SwitchedOffItHoldsTheBodyWhereItsParentPutsIt) {
  engine::GameObject& car = world.createObject("Car");
  car.transform().setPosition({0, 5, 0});
  body->transform().setParent(&car.transform());
  // Set after parenting, so the offset is relative to the car: 5 + 3 gives the expected height of
  // 8.
  body->transform().setLocalPosition({0, 3, 0});
  motor->setEnabled(false);
  for (int i = 0; i < 40; ++i) {
    // 40 moves of 0.2 m add up to the expected z of 8. A motor still applying gravity would pull
    // the body below y = 8 meanwhile.
    car.transform().translate({0, 0, 0.2f});
    frames(1);
  }
  EXPECT_NEAR(bodyPosition().y, 8.0f, 1e-4f);
  EXPECT_NEAR(bodyPosition().z, 8.0f, 1e-3f);
}

TEST_F(Motor, WalksTheWayTheViewFaces) {
  seconds(0.3);
  look->yaw = 90.0f;  // after the look's start, which takes the pivot's facing
  input->script.moveY = 1.0f;
  seconds(1.0);
  EXPECT_GT(bodyPosition().x, 2.5f);
  EXPECT_NEAR(bodyPosition().z, 0.0f, 0.05f);
  EXPECT_TRUE(motor->moving);
  EXPECT_GT(anims->weight, 0.5f);  // the step cycle runs while walking
}

// The step function on its own, against a world that is only the plane y = 0.
class FlatGround final : public kit::MotorWorld {
 public:
  bool castCapsule(const glm::vec3& bottom, const glm::vec3& top, float radius, const glm::vec3& dir, float maxDistance,
                   kit::SweepHit& hit) override {
    const float lowest = std::min(bottom.y, top.y) - radius;
    // Only downward casts can meet the plane. A capsule already reaching below it reports no hit,
    // while one exactly touching it hits at distance 0.
    if (dir.y >= 0.0f || lowest < 0.0f) return false;
    // Distance along the cast, not the height: with the lowest point at 0.6, a straight drop hits
    // after 0.6, and a unit direction with y = -0.5 after 1.2.
    const float d = lowest / -dir.y;
    if (d > maxDistance) return false;
    hit.distance = d;
    hit.normal = {0, 1, 0};
    return true;
  }
  bool waterAt(const glm::vec3&, float&) override { return false; }
};

TEST(MotorStep, AccelerationAndFallingFollowTheSettings) {
  FlatGround ground;
  kit::MotorSettings s;
  kit::MotorState st;
  st.position = {0, 3.0f, 0};
  kit::MotorCommand cmd;
  cmd.dt = 0.025f;
  for (int i = 0; i < 10; ++i) st = kit::stepMotor(st, cmd, s, ground);
  EXPECT_FALSE(st.grounded);
  // Ten steps of 0.025 s make 0.25 s of free fall, short enough that the body is still in the air.
  EXPECT_NEAR(st.velocity.y, -s.gravity * 0.25f, 1e-3f);
  for (int i = 0; i < 40; ++i) st = kit::stepMotor(st, cmd, s, ground);
  ASSERT_TRUE(st.grounded);
  EXPECT_NEAR(st.position.y, s.standHeight * 0.5f + s.skin, 1e-3f);
  cmd.move = {0, 1};
  cmd.yaw = 0.0f;
  st = kit::stepMotor(st, cmd, s, ground);
  // A single step from rest, before the walking speed caps it, shows the acceleration alone; the
  // 20 further steps then reach the cap.
  EXPECT_NEAR(st.velocity.z, s.groundAcceleration * cmd.dt, 1e-3f);
  for (int i = 0; i < 20; ++i) st = kit::stepMotor(st, cmd, s, ground);
  EXPECT_NEAR(st.velocity.z, s.walkSpeed, 1e-3f);
  cmd.dt = 0.0f;
  // A zero time step must leave the position exactly as it was, hence the comparison without
  // tolerance.
  const kit::MotorState same = kit::stepMotor(st, cmd, s, ground);
  EXPECT_EQ(same.position, st.position);
}

}  // namespace
