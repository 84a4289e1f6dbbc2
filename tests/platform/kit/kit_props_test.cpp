// Props on real physics: mines, breakables, falling props and arrows, and the view's bob, sway and recoil.
#include <gtest/gtest.h>

#include <limits>

#include "platform/kit/kit_arrow.h"
#include "platform/kit/kit_breakable.h"
#include "platform/kit/kit_falling_prop.h"
#include "platform/kit/kit_impact_effects.h"
#include "platform/kit/kit_mine.h"
#include "platform/kit/kit_player_model.h"
#include "platform/kit/kit_recenter.h"
#include "platform/kit/kit_water_zone.h"
#include "platform/kit/kit_weapon_sway.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

using kittest::box;
using kittest::Rig;
using kittest::Target;

class Props : public Rig {};

TEST_F(Props, AMineSteppedOnExplodesAfterItsFuseAndHurtsThePlayer) {
  auto& effects = body->addComponent<kit::KitImpactEffects>();
  // The blast is counted on the effects object the player refers to, so this link is needed for
  // the count at the end.
  player->effects = &effects;
  engine::GameObject& mineObject = world.createObject("Mine");
  mineObject.transform().setPosition({0, 0.1f, 4});
  auto& mine = mineObject.addComponent<kit::KitMine>();
  mine.blastDamage = 80.0f;
  mine.blastRadius = 4.0f;
  // The mine removes itself, so the test keeps a reference that turns false on destruction;
  // reading the plain one afterwards would touch a dead object.
  const engine::Ref<kit::KitMine> ref(mine);
  seconds(0.6);  // armed
  input->script.moveY = 1.0f;
  seconds(1.2);
  input->script.moveY = 0.0f;
  seconds(0.5);
  EXPECT_FALSE(ref);  // gone after the blast
  EXPECT_LT(player->hitPoints, 100.0f);
  // The full 80 at the centre would leave exactly 20, so anything above that shows the damage
  // falling off with distance.
  EXPECT_GT(player->hitPoints, 20.0f);  // not at the centre: less than the full damage
  EXPECT_EQ(effects.explosionCount, 1);
}

TEST_F(Props, AMineIsNotSetOffByLayersOutsideItsMaskButIsByDamage) {
  engine::GameObject& mineObject = world.createObject("Mine");
  mineObject.transform().setPosition({6, 0.1f, 0});
  auto& mine = mineObject.addComponent<kit::KitMine>();
  // Armed from the start, so an untouched mine can't be explained by it still arming while the
  // crate lies on it.
  mine.armTime = 0.0f;
  frames(2);
  engine::GameObject& crate = box(world, "Crate", {6, 0.4f, 0}, {0.4f, 0.4f, 0.4f}, 5.0f);  // layer 0
  seconds(0.5);
  EXPECT_FALSE(mine.triggered);
  // Takes the crate away first, leaving the hit as the only thing that can set the mine off.
  crate.setActive(false);
  kit::DamageInfo shot;
  shot.amount = 5.0f;
  mine.applyDamage(shot);
  EXPECT_TRUE(mine.triggered);
}

// The rule breakables, falling props and the game's explosives share.
TEST(HitPoints, OnlyRealHitsCountAndEveryRealHitOnceUsedUpSaysSo) {
  struct Case {
    float start, amount, after;
    bool usedUp;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 30 - 20 leaves 10, not used up; 30 - 30 leaves 0, used up. A real hit on -15 goes on to -20
  // and reports true again, so a caller that must react once needs its own flag. Zero, negative,
  // NaN and infinite amounts change nothing and report false, even when the hit points are already
  // below zero.
  for (const Case c : {Case{30, 20, 10, false}, Case{30, 30, 0, true}, Case{30, 45, -15, true},
                       Case{-15, 5, -20, true}, Case{30, 0, 30, false}, Case{30, -5, 30, false},
                       Case{30, nan, 30, false}, Case{30, inf, 30, false}, Case{-15, 0, -15, false}}) {
    float hp = c.start;
    EXPECT_EQ(kit::takeHit(hp, c.amount), c.usedUp) << c.start << " - " << c.amount;
    EXPECT_EQ(hp, c.after) << c.start << " - " << c.amount;
  }
}

TEST_F(Props, ABreakableSwapsToItsPiecesOnceItsHitPointsRunOut) {
  engine::GameObject& vase = box(world, "Vase", {0, 0.5f, 3}, {0.5f, 1, 0.5f});
  auto& breakable = vase.addComponent<kit::KitBreakable>();
  breakable.hitPoints = 30.0f;
  // A child of the vase would vanish when the vase is switched off, so the pieces have to be
  // detached before they can show.
  engine::GameObject& pieces = world.createObject("Pieces", &vase);
  pieces.setActive(false);
  breakable.brokenObj = &pieces;
  breakable.applyDamage(20.0f);
  EXPECT_FALSE(breakable.broken);
  EXPECT_TRUE(vase.activeSelf());
  // The first hit leaves 10 of the 30 hit points; this one takes them to -10.
  breakable.applyDamage(20.0f);
  EXPECT_TRUE(breakable.broken);
  EXPECT_FALSE(vase.activeSelf());
  EXPECT_TRUE(pieces.activeInHierarchy());
  EXPECT_EQ(pieces.transform().parent(), nullptr);
}

TEST_F(Props, AFallingPropHangsUntilShotEnoughThenFalls) {
  engine::GameObject& lamp = box(world, "Lamp", {0, 3.0f, 3}, {0.4f, 0.4f, 0.4f});
  // The second argument holds the body in place against gravity until the prop lets go.
  lamp.addComponent<engine::Rigidbody>(4.0f, true);
  auto& prop = lamp.addComponent<kit::KitFallingProp>();
  prop.hitPoints = 10.0f;
  seconds(0.5);
  EXPECT_NEAR(lamp.transform().position().y, 3.0f, 1e-4f);
  prop.applyDamage(15.0f);
  seconds(1.5);
  EXPECT_TRUE(prop.fallen);
  // The lamp is 0.4 m high, so lying on the floor puts its centre near 0.2.
  EXPECT_LT(lamp.transform().position().y, 0.5f);
}

TEST_F(Props, AnArrowHurtsWhatItHitsSticksAndCanBePickedUpOnceLoose) {
  kit::KitWeapon& bow = addWeapon(0);
  bow.ammo = 0;
  Target& target = box(world, "Target", {0, 1.7f, 10}, {2, 2, 0.4f}).addComponent<Target>();
  frames(2);
  kit::KitArrow& arrow = kit::KitArrow::launch(body->scene(), {0, 1.8f, 1}, {0, 0, 40}, body);
  // Names the holder position of the bow, which is where the picked-up arrow is credited.
  arrow.pickupWeapon = 0;
  // The near face is at z = 9.8, so 8.8 m at 40 m/s takes about 0.22 s and leaves time to settle.
  seconds(0.5);
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_TRUE(arrow.stuck);
  EXPECT_EQ(arrow.transform().parent(), &target.gameObject().transform());
  EXPECT_NEAR(arrow.transform().position().z, 9.8f, 0.05f);
  EXPECT_FALSE(arrow.canUse());  // stuck in something that reacts to hits: not loose
  arrow.knockLoose();
  EXPECT_TRUE(arrow.falling);
  EXPECT_EQ(arrow.gameObject().tag, "Usable");
  EXPECT_TRUE(arrow.canUse());
  arrow.useCommand();
  EXPECT_EQ(bow.ammo, 1);
}

TEST_F(Props, LookingSwaysTheViewWalkingBobsItAndFiringKicksIt) {
  auto& sway = weapons->addComponent<kit::KitWeaponSway>();
  kit::KitWeapon& w = addWeapon(0);
  w.recoilUp = 2.0f;
  // Waits out the weapon's ready time; firing earlier could be refused and end the test at the
  // assertion.
  equip(0);
  input->script.lookX = 3.0f;
  frames(4);
  EXPECT_GT(sights->swaySide, 0.1f);
  EXPECT_LT(sway.localSide, -0.01f);  // the weapon trails the turn
  EXPECT_GT(look->yaw, 20.0f);
  input->script.lookX = 0.0f;
  seconds(1.0);
  EXPECT_NEAR(sights->swaySide, 0.0f, 0.01f);
  EXPECT_NEAR(sway.localSide, 0.0f, 0.002f);

  input->script.moveY = 1.0f;
  float lowest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    lowest = std::min(lowest, anims->animPosition.y);
  }
  EXPECT_LT(lowest, -0.5f);
  EXPECT_GT(sights->cameraPositionBobAmt.y, 0.01f);
  input->script.moveY = 0.0f;

  // Pitch and recoil are added up because the kick may be spread over both; their sum is what the
  // view shows.
  const float pitchBefore = look->pitch + look->recoilY;
  ASSERT_TRUE(w.fire());
  // No frame runs between the shot and this check, so the kick has to be applied inside the fire
  // call.
  EXPECT_NEAR(look->pitch + look->recoilY, pitchBefore + 2.0f, 0.5f);
  seconds(1.0);
  EXPECT_NEAR(look->recoilY, 0.0f, 0.01f);
}

TEST_F(Props, RecentreShiftsTheLoadedWorldBackToTheOrigin) {
  auto& recenter = body->addComponent<kit::KitRecenter>();
  recenter.recenterDistance = 50.0f;
  engine::GameObject& marker = world.createObject("Marker");
  marker.transform().setPosition({70, 0, 5});
  frames(2);
  motor->teleport({60, 1.02f, 0});
  frames(2);
  // One shift is enough: it brings the body from 60 back to 0, inside the 50 m limit, and moves
  // the marker by the same 60, from 70 to 10.
  EXPECT_EQ(recenter.recenterCount, 1);
  EXPECT_NEAR(bodyPosition().x, 0.0f, 0.05f);
  EXPECT_NEAR(marker.transform().position().x, 10.0f, 0.05f);
  EXPECT_GT(recenter.lastRecenterTime, 0.0f);
}

TEST_F(Props, ThePlayerModelShowsInThirdPersonAndTurnsWithTheMovement) {
  auto& cam = world.createObject("Main Camera").addComponent<kittest::CameraStandIn>();
  kit::hooks::setPlayerCamera(&cam);
  engine::GameObject& model = world.createObject("Soldier", body);
  auto& playerModel = body->addComponent<kit::KitPlayerModel>();
  playerModel.modelObj = &model;
  frames(2);
  EXPECT_EQ(cam.modelObj, &model);
  EXPECT_FALSE(model.activeSelf());
  cam.thirdPerson = true;
  frames(1);
  EXPECT_TRUE(model.activeSelf());
  look->yaw = 90.0f;  // walk to the right of the model's facing
  input->script.moveY = 1.0f;
  seconds(1.0);
  EXPECT_NEAR(playerModel.modelYaw, 90.0f, 2.0f);
  cam.aimFirstPerson = true;
  cam.thirdPerson = false;
  frames(1);
  // Aiming in first person hides the model again, as the eye would otherwise sit inside it.
  EXPECT_FALSE(model.activeSelf());
}

TEST_F(Props, TheCameraHearsOfTeleportsAndOfTheEyeGoingUnderWater) {
  auto& cam = world.createObject("Main Camera").addComponent<kittest::CameraStandIn>();
  kit::hooks::setPlayerCamera(&cam);
  engine::GameObject& pool = world.createObject("Water");
  pool.transform().setPosition({0, 2.0f, 20.0f});
  pool.addComponent<kit::KitWaterZone>().size = {6, 4, 6};  // surface at y = 4, over the head
  frames(3);
  EXPECT_FALSE(cam.underwater);
  motor->teleport({0, 1.0f, 20.0f});
  // Checked before any frame runs, so the teleport itself must pass the current time to the camera
  // and the motor; the underwater flag below is given frames to follow.
  EXPECT_FLOAT_EQ(cam.movingTime, world.time().time());
  EXPECT_FLOAT_EQ(motor->dropTime, world.time().time());
  frames(2);
  EXPECT_TRUE(cam.underwater);
}

}  // namespace
