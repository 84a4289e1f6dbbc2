// LookForTarget: the facing test, the sight ray and its hits, factions, hearing the player's shots through the
// gameplay channel, lean switching, hearing a target fight, and the registry and damage hand-offs.
#include "tests/game/ai/ai_scene.h"

#include <cmath>

namespace {

using aitest::AI;
using aitest::AIConfig;
using aitest::AiScene;

// An NPC at the origin facing +z whose loops are stopped, so each LookForTarget call is the only thing that reads
// and writes its perception fields.
class Sight : public AiScene {
 protected:
  void build(const AIConfig& config = aitest::hostile(), const std::function<void(engine::Scene&)>& extra = {}) {
    load([&](engine::Scene& s) {
      ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, config, 0.0f);
      if (extra) extra(s);
    });
    settle();
    ai->stopAllRoutines();
    // Forget what the loops found while the level settled.
    ai->target.reset();
    ai->TargetAIComponent.reset();
    ai->heardPlayer = ai->heardTarget = false;
    ai->timeout = 0.0f;
    ai->transform().setRotation(engine::math::euler(0.0f, 0.0f, 0.0f));
    frames(1);
  }
  // The player's feet at `distance` m from the NPC, `degrees` off its facing (positive to its right).
  void playerAt(float degrees, float distance) {
    const float a = glm::radians(degrees);
    placePlayer({std::sin(a) * distance, 0.0f, std::cos(a) * distance});
    frames(1);
  }
  void look() { ai->LookForTarget(); }
  AI* ai = nullptr;
};

// The facing test's threshold, with the player 10 m away at the eye's height: dot −0.40 is seen, −0.50 is behind.
struct FacingCase {
  const char* name;
  float dot;
  const char* alert;  // "", "timeout", "attacked", "heard", "sprint"
  bool seen;
};
const FacingCase kFacingCases[] = {
    {"InFront", 1.0f, "", true},
    {"WellToTheSide", -0.40f, "", true},
    {"Behind", -0.50f, "", false},
    {"BehindWhileHunting", -0.50f, "timeout", true},
    {"BehindAfterAHit", -0.50f, "attacked", true},
    {"BehindButHeard", -0.50f, "heard", true},
    {"BehindButSprinting", -0.50f, "sprint", true},
};

class Facing : public Sight, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(Facing, APlayerBehindIsSeenOnlyWhenTheNpcIsAlertOrThePlayerSprints) {
  const FacingCase& k = GetParam();
  build();
  playerAt(glm::degrees(std::acos(k.dot)), 10.0f);
  // The player's eye and the NPC's eye at one height, so the dot product is the flat one.
  ai->eyeHeight = playerPosition().y + motor->capsuleHeight * 0.25f;
  ai->aimAtPlayer();
  const std::string alert = k.alert;
  if (alert == "timeout") ai->timeout = now() + 3.0f;
  if (alert == "attacked") ai->attackedTime = now() - 5.0f;
  if (alert == "heard") ai->heardPlayer = true;
  if (alert == "sprint") {
    motor->setEnabled(false);  // hold the flag: the motor would clear it without input
    motor->sprinting = true;
  }
  look();
  EXPECT_EQ(ai->targetVisible, k.seen);
  EXPECT_EQ(ai->playerIsBehind, !k.seen);
  EXPECT_EQ(ai->sightBlocked, !k.seen);
  EXPECT_TRUE(ai->targetIsPlayer());
}

INSTANTIATE_TEST_SUITE_P(Table, Facing, ::testing::ValuesIn(kFacingCases), aitest::CaseName());

TEST_F(Sight, AWallBlocksTheViewWhateverOrderTheRayListsItsHitsInAndARayThatHitsNothingIsAClearView) {
  AI* ghost = nullptr;
  build(aitest::hostile(), [&](engine::Scene& s) {
    wall(s, "Wall", {-6.0f, 1.5f, 5.0f}, {4.0f, 3.0f, 0.3f});
    // An NPC of the other side whose body is on a layer the sight ray does not test: the ray meets nothing.
    ghost = &npc(s, "Ghost", {6.0f, 0.0f, 8.0f}, aitest::hostile(3));
    ghost->gameObject().setLayer(2);
    ghost->gameObject().getComponent<engine::CapsuleCollider>()->gameObject().setLayer(2);
  });
  playerAt(-45.0f, 10.0f);  // behind the wall
  ai->aimAtPlayer();
  look();
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_TRUE(ai->sightBlocked);
  EXPECT_FALSE(ai->playerIsBehind);
  ASSERT_EQ(ai->sightHits.size(), 2u);  // the wall and the player, in the library's order
  EXPECT_TRUE(ai->sightHits[0].gameObject->name == "Wall" || ai->sightHits[1].gameObject->name == "Wall");
  EXPECT_NEAR(ai->targetDistance, glm::distance(ai->eyePosition(), ai->targetEyePosition), 1e-4f);

  ai->target = ghost->transform();
  ai->TargetAIComponent = ghost;
  ai->targetEyeHeight = ghost->eyeHeight;
  look();
  EXPECT_TRUE(ai->sightHits.empty());
  EXPECT_TRUE(ai->targetVisible);
  EXPECT_FALSE(ai->targetIsLean);
}

TEST_F(Sight, HitsAreWalkedInTheQueryOrderAndTheNpcsOwnPartsDoNotBlock) {
  // A child collider of the NPC itself lies on the line; so does the target. Neither blocks.
  build(aitest::hostile(), [&](engine::Scene& s) {
    engine::GameObject& shield = s.createObject("Shield");
    shield.setLayer(kit::kNpcLayer);
    shield.addComponent<engine::BoxCollider>(glm::vec3(1.0f, 1.0f, 0.1f));
    (void)shield;
  });
  engine::GameObject* shield = world.find("Shield");
  shield->transform().setParent(&ai->transform(), false);
  shield->transform().setLocalPosition({0.0f, 1.6f, 0.6f});
  playerAt(0.0f, 8.0f);
  frames(1);
  ai->eyeHeight = 1.6f;
  ai->aimAtPlayer();
  look();
  EXPECT_GE(ai->sightHits.size(), 2u);
  EXPECT_TRUE(ai->targetVisible);
}

TEST_F(Sight, ATargetBeyondTheEngagementRangeIsNeverSeenNorHeardFighting) {
  AI* far = nullptr;
  AIConfig friendly = aitest::hostile(1);
  friendly.listenRange = 60.0f;
  build(friendly, [&](engine::Scene& s) {
    far = &npc(s, "Far", {0.0f, 0.0f, 35.0f}, aitest::hostile(2));
    wall(s, "Wall", {0.0f, 1.5f, 20.0f}, {6.0f, 3.0f, 0.3f});
  });
  far->stopAllRoutines();
  ai->target = far->transform();
  ai->TargetAIComponent = far;
  ai->targetEyeHeight = far->eyeHeight;
  far->attackTime = now() + 2.0f;  // firing
  look();
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_TRUE(ai->sightBlocked);
  EXPECT_FALSE(ai->heardTarget) << "30 m engagement range: too far even to hear it fight";

  // Within range but behind the wall: heard while it fires, and not once it stopped.
  ai->attackRangeAmt = 50.0f;
  far->attackTime = now() - 0.1f;
  look();
  EXPECT_FALSE(ai->heardTarget);
  far->attackTime = now() + 2.0f;
  look();
  EXPECT_TRUE(ai->heardTarget);
  EXPECT_NEAR(ai->timeout, now() + 6.0f, 1e-4f);
  EXPECT_FALSE(ai->targetVisible);
}

TEST_F(Sight, AFactionOneNpcNeverHearsOrTargetsAPlayerWhoHasNotAttackedIt) {
  AI* enemy = nullptr;
  build(aitest::hostile(1), [&](engine::Scene& s) { enemy = &npc(s, "Enemy", {0.0f, 0.0f, 14.0f}); });
  enemy->stopAllRoutines();
  playerAt(0.0f, 6.0f);  // between the two
  playerShoots();
  look();
  EXPECT_FALSE(ai->heardPlayer);
  EXPECT_FALSE(ai->target);
  // The registry offers it the hostile NPC, never the player, even though the player is closer.
  ASSERT_EQ(registry->findClosestTarget(ai->gameObject(), *ai, feet(*ai), 30.0f, 1), kit::TargetPick::Npc);
  EXPECT_EQ(ai->TargetAIComponent.get(), enemy);
  // The player's body stands in its line of sight to that NPC.
  ai->eyeHeight = 1.6f;
  enemy->eyeHeight = 1.6f;
  ai->targetEyeHeight = 1.6f;
  look();
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_TRUE(ai->sightBlocked);
  placePlayer({3.0f, 0.0f, 6.0f});
  seconds(2.6);  // hearing waits 2.5 s after the player is placed
  look();
  EXPECT_TRUE(ai->targetVisible) << "with the player out of the way";

  // Once the player attacked it, the player counts: heard and targeted.
  ai->playerAttacked = true;
  ai->target.reset();
  ai->TargetAIComponent.reset();
  playerShoots();
  look();
  EXPECT_TRUE(ai->heardPlayer);
  EXPECT_TRUE(ai->targetIsPlayer());
}

struct HearingCase {
  const char* name;
  bool silent;
  float dropAgo;  // s since the player was last placed
  float shotAgo;  // s since the shot
  bool heard;
};
const HearingCase kHearingCases[] = {
    {"ALoudShot", false, 3.0f, 0.0f, true},
    {"ASilentShot", true, 3.0f, 0.0f, false},
    {"ALoudShotJustAfterADrop", false, 2.0f, 0.0f, false},
    {"ALoudShotTwoSecondsAgo", false, 5.0f, 2.1f, false},
    {"ALoudShotASecondAgo", false, 5.0f, 1.0f, true},
};

class Hearing : public Sight, public ::testing::WithParamInterface<HearingCase> {};

TEST_P(Hearing, LoudShotsAreHeardSilentOnesNeverAndNoneRightAfterADrop) {
  const HearingCase& k = GetParam();
  build();
  playerAt(180.0f, 12.0f);  // behind it: hearing does not need sight
  seconds(k.dropAgo - k.shotAgo);
  playerShoots(k.silent);
  seconds(k.shotAgo);
  look();
  EXPECT_EQ(ai->heardPlayer, k.heard);
  if (k.heard) {
    EXPECT_TRUE(ai->targetIsPlayer());
    EXPECT_NEAR(ai->timeout, now() + 6.0f, 1e-4f);
    EXPECT_EQ(ai->CurrentWeaponComponent.get(), gun);
  } else {
    EXPECT_FALSE(ai->target);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Hearing, ::testing::ValuesIn(kHearingCases), aitest::CaseName());

TEST_F(Sight, ShotsBeyondTheListenRangeAreNotHeard) {
  AIConfig c = aitest::hostile();
  c.listenRange = 8.0f;
  build(c);
  playerAt(0.0f, 12.0f);
  seconds(3.0);
  playerShoots();
  look();
  EXPECT_FALSE(ai->heardPlayer);
  playerAt(0.0f, 6.0f);
  seconds(3.0);
  playerShoots();
  look();
  EXPECT_TRUE(ai->heardPlayer);
}

TEST_F(Sight, DuringTheFirstSecondAfterSpawningTheCheckChangesNothing) {
  AI* fresh = nullptr;
  load([&](engine::Scene& s) { fresh = &npc(s, "Fresh", {0.0f, 0.0f, 0.0f}); });
  seconds(0.2);
  ASSERT_GT(fresh->spawnTime, 0.0f);
  fresh->stopAllRoutines();
  fresh->aimAtPlayer();
  placePlayer({0.0f, 0.0f, 8.0f});
  frames(1);
  fresh->LookForTarget();
  EXPECT_FALSE(fresh->targetVisible);
  EXPECT_FLOAT_EQ(fresh->targetDistance, 0.0f);
  seconds(1.0);
  fresh->LookForTarget();
  EXPECT_TRUE(fresh->targetVisible);
}

TEST_F(Sight, TheLeanObjectBecomesTheTargetWhileAnAlertedNpcSeesThePlayerLean) {
  build();
  playerAt(0.0f, 8.0f);
  motor->setEnabled(false);  // hold the lean by hand
  engine::Transform* lean = ai->leanTransform();
  ASSERT_NE(lean, nullptr);
  // Leaning out to the side: the lean object clears the body's capsule.
  lean->setLocalPosition({0.8f, 0.7f, 0.0f});
  frames(1);
  ai->aimAtPlayer();
  motor->leanAmt = 0.8f;
  look();
  EXPECT_TRUE(ai->targetIsPlayer()) << "not alerted: the body stays the target";
  ai->attackedTime = now();
  look();
  EXPECT_TRUE(ai->targetIsLeanObject());
  EXPECT_FLOAT_EQ(ai->targetEyeHeight, 0.0f);
  EXPECT_TRUE(ai->targetVisible);
  EXPECT_TRUE(ai->targetIsLean);
  motor->leanAmt = 0.05f;
  look();
  EXPECT_TRUE(ai->targetIsPlayer());
  EXPECT_FLOAT_EQ(ai->targetEyeHeight, motor->capsuleHeight * 0.25f);
}

TEST_F(Sight, ADeadOrInactiveTargetIsDropped) {
  AI* other = nullptr;
  build(aitest::hostile(1), [&](engine::Scene& s) { other = &npc(s, "Other", {0.0f, 0.0f, 10.0f}); });
  ai->target = other->transform();
  ai->TargetAIComponent = other;
  ai->heardTarget = true;
  look();
  EXPECT_TRUE(ai->targetVisible);
  other->gameObject().getComponent<kit::KitNpcDamage>()->Die();
  look();
  EXPECT_FALSE(ai->target);
  EXPECT_FALSE(ai->TargetAIComponent);
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_FALSE(ai->heardTarget);
}

}  // namespace
