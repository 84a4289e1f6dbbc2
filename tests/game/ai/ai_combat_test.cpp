// The attack loop, the shot sequence, the chase, the turn and the voice: turning to a target off the fire angle
// before firing, hunters that never give up, the 6 s timeout, taunts after alerts, and the 0.65 alert share.
#include "tests/game/ai/ai_scene.h"

#include "platform/engine/anim/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/synth.h"

namespace {

using aitest::AI;
using aitest::AIConfig;
using aitest::AIRoutine;
using aitest::AiScene;

// Puts one or two NPCs into a small scene, drives the world frame by frame and checks how they
// pick a target, turn, shoot, speak and give up. Tests of the whole behaviour leave the NPC's own
// loop running; tests of a single step stop its routines after the scene settles and start that
// step by hand. The fixture adds walls around the player, for cases where the NPC may learn of the
// player only by sound or by a hit, and an angle helper. The player's start position has to be set
// before the scene loads.
class Combat : public AiScene {
 protected:
  // Four 3 m walls around the player's spot at `feet`: nobody sees in, and the player cannot be reached.
  void enclose(engine::Scene& s, const glm::vec3& feet) {
    // Each wall's centre is 1.5 m up, half its height, so it stands on the floor. The 4.3 m length
    // closes the corners: half of it, 2.15 m, equals the 2 m offset plus half the 0.3 m thickness.
    wall(s, "BoxN", feet + glm::vec3(0.0f, 1.5f, 2.0f), {4.3f, 3.0f, 0.3f});
    wall(s, "BoxS", feet + glm::vec3(0.0f, 1.5f, -2.0f), {4.3f, 3.0f, 0.3f});
    wall(s, "BoxE", feet + glm::vec3(2.0f, 1.5f, 0.0f), {0.3f, 3.0f, 4.3f});
    wall(s, "BoxW", feet + glm::vec3(-2.0f, 1.5f, 0.0f), {0.3f, 3.0f, 4.3f});
  }
  // Degrees between the NPC's facing and the flat line from its eye to `point`.
  static float offAngle(const AI& ai, const glm::vec3& point) {
    glm::vec3 v = point - ai.eyePosition();
    v.y = 0.0f;
    return engine::math::angle(ai.transform().forward(), v);
  }
};

TEST_F(Combat, ATargetInRangeButOffTheFireAngleIsTurnedToAndThenFiredAt) {
  playerFeet = {0.5f, 0.0f, 10.0f};  // not exactly in line with an axis: that would end the turn at once
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, aitest::hostile(), 90.0f); });
  // The guard starts at yaw 90 while the player lies about 3 degrees off the z axis, so the turn
  // needed is about 87 degrees.
  ASSERT_GT(offAngle(*ai, playerPosition()), 80.0f);
  float angleAtShot = -1.0f;
  bool firedWhileOff = false;
  for (int f = 0; f < 200 && angleAtShot < 0.0f; ++f) {
    // Taken before the step so that the change from true to false is seen: attackFinished drops
    // when the shot sequence begins, which is before the weapon fires.
    const bool wasFinished = ai->attackFinished;
    world.step();
    const float off = offAngle(*ai, ai->lastVisibleTargetPosition);
    if (weapon(*ai).lastShot().fired && off > 10.0f) firedWhileOff = true;
    if (wasFinished && !ai->attackFinished) angleAtShot = off;
  }
  EXPECT_FALSE(firedWhileOff);
  ASSERT_GE(angleAtShot, 0.0f) << "it never fired";
  EXPECT_LT(angleAtShot, ai->config().fireAngle);
  EXPECT_EQ(ai->routine(), AIRoutine::Attack);
  EXPECT_TRUE(ai->targetIsPlayer());
  // The loop above stopped at the start of the wind-up, so the bullet itself needs this extra
  // time.
  seconds(0.4);
  EXPECT_TRUE(weapon(*ai).lastShot().fired);
  EXPECT_GT(ai->attackTime, now());
}

TEST_F(Combat, AShotWindsUpFiresAndRecoversThroughTheAnimator) {
  playerFeet = {0.0f, 0.0f, 8.0f};
  AIConfig c = aitest::hostile();
  c.delayShootTime = 0.35f;
  c.shotDuration = 0.5f;
  c.cancelAttackTaunt = true;
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, c, 0.0f); });
  settle();
  // With its own loop stopped the guard cannot begin a second shot, so the times measured below
  // belong to the one sequence started here.
  ai->stopAllRoutines();
  ai->aimAtPlayer();
  ai->lastVisibleTargetPosition = playerPosition();
  // The tone outlasts the whole sequence, so silence at the moment of the shot can only come from
  // a cut.
  ai->vocalFx->playOneShot(engine::audio::synthTone({.frequency = 300.0f, .seconds = 3.0f}));
  const float t0 = now();
  ai->startRoutine(ai->Shoot(), "Shoot");
  EXPECT_FALSE(ai->attackFinished);
  EXPECT_EQ(animState(*ai), AI::kAnimAttack);
  EXPECT_TRUE(ai->agent->isStopped());
  bool sawFireState = false;
  float firedAt = -1.0f;
  float finishedAt = -1.0f;
  for (int f = 0; f < 120 && finishedAt < 0.0f; ++f) {
    world.step();
    if (ai->AnimatorComponent->currentStateInfo(0).isName("Fire")) sawFireState = true;
    if (firedAt < 0.0f && weapon(*ai).lastShot().fired) {
      firedAt = now() - t0;
      EXPECT_FALSE(ai->vocalFx->isPlaying()) << "cancelAttackTaunt cuts the voice";
      EXPECT_NEAR(ai->attackTime, now() + 2.0f, 1e-4f);
    }
    if (ai->attackFinished) finishedAt = now() - t0;
  }
  EXPECT_TRUE(sawFireState) << "the shipped controller plays the Attack trigger";
  EXPECT_EQ(loggedWith("animator:"), 0) << "every AnimState and Attack write lands";
  EXPECT_NEAR(firedAt, 0.35f, 0.03f);
  // The end is accepted from 1.17 s to 1.98 s after the start: 0.35 s of wind-up, 0.35 s more, the
  // 0.5 s shotDuration and up to 0.75 s of spread, with 0.03 s of tolerance at both ends.
  EXPECT_GE(finishedAt, 0.35f + 0.35f + 0.5f - 0.03f);
  EXPECT_LE(finishedAt, 0.35f + 0.35f + 0.5f + 0.75f + 0.03f);
  EXPECT_EQ(animState(*ai), AI::kAnimIdle);
}

TEST_F(Combat, AHunterKeepsItsTargetBeyondRangeAndNeverTimesOut) {
  // Seen only within its 10 m engagement range, which a non-hunter would also give up beyond: this one runs
  // 50 m at 4 m/s without seeing the player and never lets go.
  playerFeet = {0.0f, 0.0f, -30.0f};
  // Built with faction 1, so the faction 2 expected below shows that hunting the player changes
  // the side it is on.
  AIConfig c = aitest::hostile(1);
  c.huntPlayer = true;
  c.attackRange = 10.0f;
  c.runSpeed = 4.0f;
  AI* hunter = nullptr;
  load([&](engine::Scene& s) { hunter = &npc(s, "Hunter", {0.0f, 0.0f, 30.0f}, c, 180.0f); });
  const float start = glm::distance(feet(*hunter), playerPosition());
  seconds(8.0);
  EXPECT_EQ(hunter->routine(), AIRoutine::Attack);
  EXPECT_TRUE(hunter->targetIsPlayer());
  EXPECT_FALSE(hunter->targetVisible);
  EXPECT_EQ(hunter->factionNum, 2);
  // The gap starts at 60 m and 8 s at 4 m/s closes at most 32 m, so the hunter must have covered
  // over 20 m yet still be well outside its 10 m range.
  EXPECT_LT(glm::distance(feet(*hunter), playerPosition()), start - 20.0f) << "it ran after the player";
  EXPECT_GT(glm::distance(feet(*hunter), playerPosition()), 10.0f);
}

TEST_F(Combat, SixSecondsUnseenEndsTheEngagementAndTheNextOneShoutsTheAlertAgain) {
  playerFeet = {0.0f, 0.0f, 12.0f};
  AIConfig c = aitest::hostile();
  c.alertSnds = {engine::audio::synthTone({.frequency = 500.0f, .seconds = 0.3f})};
  AI* ai = nullptr;
  load([&](engine::Scene& s) {
    enclose(s, playerFeet);
    ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, c, 0.0f);
  });
  // Long enough to get past the wait that applies in the first second of a level, so staying on
  // watch here is due to the walls.
  seconds(3.0);
  EXPECT_EQ(ai->routine(), AIRoutine::StandWatch);
  playerShoots();
  seconds(0.35);
  ASSERT_EQ(ai->routine(), AIRoutine::Attack);
  EXPECT_TRUE(ai->heardPlayer);
  EXPECT_TRUE(ai->alerted);
  // Hearing the shot sets timeout 6 s ahead, so subtracting 6 gives the moment it was heard.
  const float heardAt = ai->timeout - 6.0f;
  // seconds() takes a length of time, so now() is subtracted to stop at a fixed moment: 5.5 s
  // after the sound, then 6.7 s, which leaves the loop 0.7 s to notice the timeout.
  seconds(heardAt + 5.5 - now());
  EXPECT_EQ(ai->routine(), AIRoutine::Attack) << "still hunting the unseen player";
  seconds(heardAt + 6.7 - now());
  EXPECT_EQ(ai->routine(), AIRoutine::StandWatch);
  EXPECT_FALSE(ai->heardPlayer);
  EXPECT_FALSE(ai->heardTarget);
  EXPECT_FALSE(ai->alerted);
  EXPECT_FALSE(ai->targetVisible);

  playerShoots();
  seconds(0.35);
  EXPECT_EQ(ai->routine(), AIRoutine::Attack);
  // The flag was seen cleared above, so it is the second engagement that has set it again.
  EXPECT_TRUE(ai->alerted);
  EXPECT_TRUE(ai->vocalFx->isPlaying());
}

struct VoiceCase {
  const char* name;
  bool alerts;
};
const VoiceCase kVoiceCases[] = {{"TauntsStartAtOnceWithoutAlertSounds", false},
                                 {"AnAlertComesFirstThenTauntsAfterTheDelay", true}};

class Voice : public Combat, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(Voice, TauntsAndAlerts) {
  const VoiceCase& k = GetParam();
  playerFeet = {0.0f, 0.0f, 36.0f};  // out of range at first
  AIConfig c = aitest::hostile();
  c.tauntSnds = {engine::audio::synthTone({.frequency = 700.0f, .seconds = 0.2f})};
  // A chance of 1 takes luck out of the test, leaving only the delay to decide when a taunt comes.
  c.tauntChance = 1.0f;
  c.tauntDelay = 2.0f;
  if (k.alerts) c.alertSnds = {engine::audio::synthTone({.frequency = 400.0f, .seconds = 3.0f})};
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, c, 0.0f); });
  seconds(3.0);
  placePlayer({0.0f, 0.0f, 20.0f});
  std::vector<float> voiced;
  float engagedAt = -1.0f;
  // The value from before the player comes into range is the baseline, so only a change made after
  // that is recorded as speech.
  float last = ai->lastTauntTime;
  for (int f = 0; f < 200; ++f) {
    world.step();
    if (engagedAt < 0.0f && ai->routine() == AIRoutine::Attack) engagedAt = now();
    // An alert stamps lastTauntTime just as a taunt does, so in the alert case the first entry is
    // the alert and the second the first taunt.
    if (ai->lastTauntTime != last) voiced.push_back(ai->lastTauntTime);
    last = ai->lastTauntTime;
    // The window is a few frames wide one second in: a 0.2 s taunt has ended by then and the next
    // is not due for another second, while a 3 s alert still sounds.
    if (engagedAt > 0.0f && now() - engagedAt > 1.0f && now() - engagedAt < 1.05f) {
      EXPECT_EQ(ai->vocalFx->isPlaying(), k.alerts) << "only the 3 s alert is still heard a second in";
    }
  }
  ASSERT_GT(engagedAt, 0.0f);
  ASSERT_GE(voiced.size(), 2u);
  EXPECT_NEAR(voiced[0], engagedAt, 0.03f) << "the first engagement speaks at once";
  EXPECT_GE(voiced[1] - voiced[0], c.tauntDelay);
  EXPECT_LT(voiced[1] - voiced[0], c.tauntDelay + 1.6f);  // the next iteration after the delay, a shot may delay it
  // Without alert sounds the flag stays false even though the guard has engaged, so it tells
  // whether an alert was given, not whether there is a fight.
  EXPECT_EQ(ai->alerted, k.alerts);
}

INSTANTIATE_TEST_SUITE_P(Table, Voice, ::testing::ValuesIn(kVoiceCases), aitest::CaseName());

struct TurnCase {
  const char* name;
  glm::vec3 offset;  // look point relative to the NPC
  bool turns;
};
// A point counts as in line when its x or z offset is zero. Height plays no part, as the third
// case shows with y at 1; the last case has both offsets non-zero.
const TurnCase kTurnCases[] = {
    {"InLineAlongZEndsAtOnce", {0.0f, 0.0f, 5.0f}, false},
    {"InLineAlongXEndsAtOnce", {5.0f, 0.0f, 0.0f}, false},
    {"InLineBehindEndsAtOnce", {0.0f, 1.0f, -5.0f}, false},
    {"OffAxisTurns", {3.0f, 0.0f, -4.0f}, true},
};

class Turn : public Combat, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, RotateTowardsTurnsUnlessTheLookPointIsInLineWithAnAxis) {
  const TurnCase& k = GetParam();
  AI* ai = nullptr;
  // At yaw 30 the guard faces none of the points at 0, 90 and 180 degrees, so not moving shows the
  // axis rule at work and not a turn that was already complete.
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, aitest::hostile(), 30.0f); });
  settle();
  ai->stopAllRoutines();
  ai->target.reset();
  const glm::quat before = ai->transform().rotation();
  ai->startRotateTowards(feet(*ai) + k.offset, 10.0f, 2.0f, false);
  EXPECT_TRUE(ai->agent->isStopped()) << "a turn stops the NPC";
  EXPECT_EQ(animState(*ai), AI::kAnimIdle);
  EXPECT_FLOAT_EQ(ai->stepInterval, -1.0f);
  frames(1);
  EXPECT_EQ(ai->rotating, k.turns);
  if (!k.turns) {
    // Exact equality is meant: a turn that ends at once must not nudge the rotation even slightly.
    EXPECT_EQ(ai->transform().rotation(), before);
    return;
  }
  // The turn was given 2 s, so it has run out by now.
  seconds(2.1);
  EXPECT_FALSE(ai->rotating);
  EXPECT_LT(offAngle(*ai, ai->eyePosition() + k.offset), 1.0f);
  // The turn is about the vertical axis alone; pitch or roll left over would tilt the body.
  const glm::vec3 e = engine::math::eulerAngles(ai->transform().rotation());
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, Turn, ::testing::ValuesIn(kTurnCases), aitest::CaseName());

TEST_F(Combat, ANewTurnReplacesTheRunningOneAndCancelRotateEndsIt) {
  AI* ai = nullptr;
  AI* enemy = nullptr;
  load([&](engine::Scene& s) {
    ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, aitest::hostile(1), 0.0f);
    // Both offsets are non-zero, since a target in line with an axis would end the later turn
    // before it began.
    enemy = &npc(s, "Enemy", {-6.0f, 0.0f, -7.0f}, aitest::hostile(2), 0.0f);
  });
  settle();
  ai->stopAllRoutines();
  enemy->stopAllRoutines();
  ai->startRotateTowards(feet(*ai) + glm::vec3(6.0f, 0.0f, 1.0f), 10.0f, 5.0f, false);
  frames(3);
  ai->startRotateTowards(feet(*ai) + glm::vec3(-6.0f, 0.0f, 1.0f), 10.0f, 5.0f, false);
  // Only a fifth of the 5 s turn has passed, so the guard already faces the second point while
  // rotating is still true, and it takes cancelRotate to end it.
  seconds(1.0);
  EXPECT_LT(offAngle(*ai, ai->eyePosition() + glm::vec3(-6.0f, 0.0f, 1.0f)), 1.0f);
  EXPECT_TRUE(ai->rotating);
  ai->cancelRotate = true;
  frames(1);
  EXPECT_FALSE(ai->rotating);
  // The running turn clears the request when it obeys it, so that the next turn is not cancelled
  // too.
  EXPECT_FALSE(ai->cancelRotate);

  // Attacking with a live target: the target wins over the given point, and becomes the aim point.
  ai->target = enemy->transform();
  ai->TargetAIComponent = enemy;
  // Gives the aim point a known height, 1 m above the enemy's feet, which the last check relies
  // on.
  ai->targetEyeHeight = 1.0f;
  ai->startRotateTowards(feet(*ai) + glm::vec3(6.0f, 0.0f, 1.0f), 10.0f, 1.0f, true);
  seconds(1.1);
  EXPECT_LT(offAngle(*ai, feet(*enemy)), 1.0f);
  EXPECT_NEAR(glm::distance(ai->lastVisibleTargetPosition, feet(*enemy) + glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-3f);
}

TEST_F(Combat, ThePlayerWalksThroughNpcsAndStillShootsThem) {
  playerFeet = {0.0f, 0.0f, -3.0f};
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, aitest::hostile(1), 0.0f); });
  settle();
  ASSERT_TRUE(ai->collisionsIgnored);
  // Walking straight at it, the player passes through.
  input->script.moveY = 1.0f;
  seconds(1.5);
  input->script = {};
  // The NPC stands at z = 0 and the player began at z = -3, so being past z = 1 means the body did
  // not hold it back.
  EXPECT_GT(playerPosition().z, 1.0f);
  // Turned back toward it, a shot reaches its body.
  placePlayer({0.0f, 0.0f, -3.0f});
  seconds(0.2);
  gun->damage = 10.0f;
  const float before = ai->DamageComponent->hitPoints;
  ASSERT_TRUE(gun->fire());
  EXPECT_FLOAT_EQ(ai->DamageComponent->hitPoints, before - 10.0f);
}

TEST_F(Combat, OnlyAHitThatFindsItBelowTheAlertShareTurnsItOnThePlayer) {
  playerFeet = {0.0f, 0.0f, -20.0f};
  AI* ai = nullptr;
  load([&](engine::Scene& s) {
    // The walls keep the player out of sight, so a target can only come from the hits.
    enclose(s, playerFeet);
    ai = &npc(s, "Guard", {0.0f, 0.0f, 10.0f}, aitest::hostile(), 0.0f);
  });
  settle();
  ai->stopAllRoutines();
  ai->target.reset();
  auto& damage = *ai->DamageComponent;
  kit::DamageInfo hit;
  hit.attacker = body;
  hit.attackerIsPlayer = true;
  const auto strike = [&](float amount) {
    hit.amount = amount;
    damage.applyDamage(hit);
  };
  // The share is judged on the hit points before the blow is taken off, and strictly. The first
  // hit finds 100, the second exactly 65, the third 64, and only the last is below 65.
  strike(35.0f);  // 100 -> 65
  EXPECT_FALSE(ai->damaged);
  // A hit that does not turn the guard is still recorded in attackedTime.
  EXPECT_FLOAT_EQ(ai->attackedTime, now());
  strike(1.0f);  // found at 65: not below 0.65 of 100
  EXPECT_FALSE(ai->damaged);
  EXPECT_FALSE(ai->target);
  strike(1.0f);  // found at 64
  EXPECT_TRUE(ai->damaged);
  EXPECT_TRUE(ai->playerAttacked);
  EXPECT_TRUE(ai->targetIsPlayer());
}

TEST_F(Combat, DuringTheFirstSecondOfTheLevelTheAttackWaitsASecond) {
  AIConfig c = aitest::hostile();
  c.huntPlayer = true;
  // The alert sound is needed for the measurement: alerted goes true only when there is one to
  // play, and that marks the first look at the player.
  c.alertSnds = {engine::audio::synthTone({.frequency = 450.0f, .seconds = 0.3f})};
  AI* hunter = nullptr;
  load([&](engine::Scene& s) { hunter = &npc(s, "Hunter", {0.0f, 0.0f, 10.0f}, c); });
  seconds(0.2);
  ASSERT_EQ(hunter->routine(), AIRoutine::Attack);
  while (!hunter->alerted && now() < 3.0f) world.step();
  // Started just after the 0.1 s spawn settle, it looked first a second later.
  EXPECT_NEAR(world.time().timeSinceLevelLoad(), 1.0f + AI::kSpawnSettle, 0.06f);
}

TEST_F(Combat, WhenTheTargetDiesTheAttackEndsAndTheLoopTakesOver) {
  AI* friendly = nullptr;
  AI* enemy = nullptr;
  // The player is about 63 m from the enemy, so the two NPCs, 25 m apart, have only each other
  // close by.
  playerFeet = {30.0f, 0.0f, -30.0f};
  load([&](engine::Scene& s) {
    friendly = &npc(s, "Friend", {0.0f, 0.0f, 0.0f}, aitest::hostile(1), 0.0f);
    enemy = &npc(s, "Enemy", {0.0f, 0.0f, 25.0f}, aitest::hostile(2), 180.0f);
  });
  seconds(2.5);
  ASSERT_EQ(friendly->routine(), AIRoutine::Attack);
  ASSERT_EQ(friendly->TargetAIComponent.get(), enemy);
  enemy->DamageComponent->Die();
  seconds(2.0);  // a shot under way finishes first
  EXPECT_EQ(friendly->routine(), AIRoutine::StandWatch);
  EXPECT_FALSE(friendly->TargetAIComponent);
  EXPECT_FALSE(friendly->targetVisible);
  // The dead NPC must also leave the registry, or it would stay listed among the living.
  EXPECT_FALSE(registry->contains(*enemy));
}

}  // namespace
