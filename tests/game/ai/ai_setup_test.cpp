// The agent's set-up when enabled and started, the spawn routine and its hand-over to a loop, the navigation-mesh
// failure, the random presence, the movement primitives, the model's yaw and the cadence of the loops.
#include "tests/game/ai/ai_scene.h"

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/synth.h"

namespace {

using aitest::AI;
using aitest::AIConfig;
using aitest::AIRoutine;
using aitest::AiScene;

class Setup : public AiScene {};

TEST_F(Setup, EnablingFillsTheReferencesSourcesAndDefaultsAndStartingRegisters) {
  AIConfig c = aitest::hostile();
  c.footStepVol = 0.3f;
  c.vocalVol = 0.6f;
  c.jokeFx = engine::audio::synthTone({.frequency = 440.0f, .seconds = 0.5f});
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {4.0f, 0.0f, 6.0f}, c); });

  EXPECT_EQ(ai->myTransform.get(), &ai->transform());
  EXPECT_EQ(ai->upVec, glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_NEAR(glm::distance(ai->holdPosition, glm::vec3(4.0f, 0.0f, 6.0f)), 0.0f, 0.3f);
  EXPECT_FLOAT_EQ(ai->attackedTime, -16.0f);
  EXPECT_FLOAT_EQ(ai->timeout, 0.0f);
  EXPECT_NEAR(ai->jokePlayTime, -1.0f, 1e-3f);
  EXPECT_EQ(ai->searchMask, kit::kNpcSightMask);
  EXPECT_EQ(ai->playerObj.get(), body);
  EXPECT_EQ(ai->playerTransform.get(), &body->transform());
  EXPECT_EQ(ai->MotorComponent.get(), motor);
  EXPECT_EQ(ai->WeaponsComponent.get(), holder);
  EXPECT_NE(ai->AttackComponent.get(), nullptr);
  EXPECT_NE(ai->DamageComponent.get(), nullptr);
  EXPECT_EQ(ai->colliders.size(), 1u);
  EXPECT_EQ(ai->objectWithAnims->gameObject().name, "Model");
  EXPECT_NE(ai->AnimatorComponent.get(), nullptr);
  EXPECT_EQ(animState(*ai), AI::kAnimIdle);
  EXPECT_FLOAT_EQ(ai->attackRangeAmt, 30.0f);

  ASSERT_NE(ai->footstepsFx.get(), nullptr);
  ASSERT_NE(ai->vocalFx.get(), nullptr);
  EXPECT_NE(ai->footstepsFx.get(), ai->vocalFx.get());
  for (const engine::AudioSource* fx : {ai->footstepsFx.get(), ai->vocalFx.get()}) {
    EXPECT_FLOAT_EQ(fx->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(fx->dopplerLevel, 0.0f);
    EXPECT_FLOAT_EQ(fx->maxDistance, 10.0f);
    EXPECT_TRUE(fx->bypassEffects && fx->bypassListenerEffects && fx->bypassReverbZones);
    EXPECT_FALSE(fx->playOnAwake);
  }
  EXPECT_FLOAT_EQ(ai->footstepsFx->volume, 0.3f);
  EXPECT_FLOAT_EQ(ai->vocalFx->volume, 0.6f);

  // Started: registered with the scene's NPC Manager.
  EXPECT_EQ(ai->NPCMgrObj.get(), &registry->gameObject());
  EXPECT_EQ(ai->RegistryComponent.get(), registry);
  EXPECT_TRUE(registry->contains(*ai));
  EXPECT_EQ(ai->agent.get(), ai->gameObject().getComponent<engine::NavMeshAgent>());

  // Enabling again repeats the set-up with the same two sources and starts over.
  ai->holdPosition = {9.0f, 0.0f, 9.0f};
  ai->setEnabled(false);
  EXPECT_EQ(ai->routine(), AIRoutine::None);
  ai->setEnabled(true);
  // Two, not four: the second enable finds the sources of the first instead of adding another
  // pair.
  EXPECT_EQ(ai->gameObject().getComponents<engine::AudioSource>().size(), 2u);
  // The hold position was moved to (9, 0, 9) above, so this passes when enabling reads it afresh
  // from where the NPC stands.
  EXPECT_NEAR(glm::distance(ai->holdPosition, glm::vec3(4.0f, 0.0f, 6.0f)), 0.0f, 0.3f);
  EXPECT_EQ(ai->routine(), AIRoutine::Spawning);
  seconds(0.2);
  EXPECT_EQ(ai->routine(), AIRoutine::StandWatch);
}

struct SpawnCase {
  const char* name;
  bool hunter;
  bool watcher;
  bool group;
  // One-based: 1 is the group's first waypoint.
  int firstWaypoint;
  AIRoutine routine;
};
// The rows show which setting wins: hunting and standing watch both go before a waypoint group,
// and a group makes a patrol when the first waypoint exists. The group has three points, so 5
// names none of them and the NPC falls back to StandWatch.
const SpawnCase kSpawnCases[] = {
    {"PlainNpcStandsWatch", false, false, false, 1, AIRoutine::StandWatch},
    {"WaypointsMakeAPatrol", false, false, true, 2, AIRoutine::Patrol},
    {"AWatcherIgnoresItsWaypoints", false, true, true, 1, AIRoutine::StandWatch},
    {"AMissingFirstWaypointStandsWatch", false, false, true, 5, AIRoutine::StandWatch},
    {"AHunterAttacksAtOnce", true, false, true, 1, AIRoutine::Attack},
};

class Spawn : public AiScene, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(Spawn, TheSpawnRoutineHandsOverToItsLoop) {
  const SpawnCase& k = GetParam();
  // Faction 1 and a range of 25 m differ from what a hunter ends up with, so the checks below can
  // tell whether the spawn routine overwrote them. For the other rows they must come through
  // unchanged.
  AIConfig c = aitest::hostile(1);
  c.huntPlayer = k.hunter;
  c.standWatch = k.watcher;
  c.firstWaypoint = k.firstWaypoint;
  c.attackRange = 25.0f;
  AI* ai = nullptr;
  kit::KitWaypointGroup* group = nullptr;
  load([&](engine::Scene& s) {
    ai = &npc(s, "Guard", {0.0f, 0.0f, 10.0f}, c);
    if (k.group) {
      group = &waypoints(s, "Route", {{-6.0f, 0.0f, 10.0f}, {6.0f, 0.0f, 10.0f}, {6.0f, 0.0f, 16.0f}});
      ai->waypointGroup = *group;
    }
  });
  // load has stepped one frame and the routine is still waiting; it hands over within the next
  // 0.15 s, or six frames.
  EXPECT_EQ(ai->routine(), AIRoutine::Spawning);
  seconds(0.15);
  EXPECT_EQ(ai->routine(), k.routine) << game::routineName(ai->routine());
  // spawnTime stays 0 for an NPC that finds no mesh. LookForTarget counts its idle first second
  // from this value.
  EXPECT_GT(ai->spawnTime, 0.0f);
  EXPECT_TRUE(ai->agent->isOnNavMesh());
  EXPECT_FLOAT_EQ(ai->agent->acceleration(), AI::kSpawnAcceleration);
  if (k.hunter) {
    EXPECT_EQ(ai->factionNum, 2);
    EXPECT_FLOAT_EQ(ai->attackRange, AI::kHunterAttackRange);
    EXPECT_TRUE(ai->targetIsPlayer());
    EXPECT_FLOAT_EQ(ai->targetEyeHeight, motor->capsuleHeight * 0.25f);
    EXPECT_FLOAT_EQ(ai->moveSpeed, ai->config().runSpeed);
  } else {
    EXPECT_EQ(ai->factionNum, 1);
    EXPECT_FLOAT_EQ(ai->attackRange, 25.0f);
  }
  if (k.routine == AIRoutine::Patrol) {
    EXPECT_EQ(ai->currentWaypoint.get(), group->waypoint(k.firstWaypoint - 1));
    EXPECT_EQ(ai->holdPosition, group->waypoint(k.firstWaypoint - 1)->position());
  }
  EXPECT_EQ(loggedWith("Navmesh"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Spawn, ::testing::ValuesIn(kSpawnCases), aitest::CaseName());

TEST_F(Setup, OffTheNavigationMeshTheNpcSaysSoOnceAndStaysInert) {
  AI* lost = nullptr;
  // The floor is 80 m wide around the origin, so the mesh ends near 40 m and this spot is far off
  // it.
  load([&](engine::Scene& s) { lost = &npc(s, "Lost", {200.0f, 0.0f, 200.0f}); });
  // Three seconds leave room for a repeated attempt, which would log the line again and break the
  // count of 1.
  seconds(3.0);
  EXPECT_EQ(engine::LogSink::count(AI::kNoNavmeshLine), 1);
  EXPECT_EQ(loggedWith("navigation:"), 0) << "no second line from the navigation agent for the same fault";
  EXPECT_EQ(lost->routine(), AIRoutine::Inert);
  EXPECT_FLOAT_EQ(lost->spawnTime, 0.0f);
  EXPECT_EQ(lost->transform().position(), glm::vec3(200.0f, 0.0f, 200.0f));
  // Hostile and with the player in plain view, it still does nothing.
  EXPECT_FALSE(lost->target);
  EXPECT_TRUE(lost->attackFinished);
}

TEST_F(Setup, ThePresenceDrawKeepsOrRemovesAPlacedNpc) {
  // A chance of 1 always keeps the NPC; 0 removes it (unless the draw is exactly 0).
  AI* kept[3] = {};
  AI* dropped[3] = {};
  load([&](engine::Scene& s) {
    for (int i = 0; i < 3; ++i) {
      AIConfig always = aitest::hostile();
      kept[i] = &npc(s, "Kept" + std::to_string(i), {-8.0f + 3.0f * static_cast<float>(i), 0.0f, 5.0f}, always);
      AIConfig never = aitest::hostile();
      never.randomSpawnChance = 0.0f;
      dropped[i] = &npc(s, "Dropped" + std::to_string(i), {-8.0f + 3.0f * static_cast<float>(i), 0.0f, 12.0f}, never);
    }
  });
  world.step();
  // Looked up by name, because the pointers in dropped must not be followed once their NPCs are
  // removed.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(world.find("Kept" + std::to_string(i)), nullptr);
    EXPECT_EQ(world.find("Dropped" + std::to_string(i)), nullptr);
  }
  EXPECT_EQ(registry->count(), 3u);
  (void)kept;
  (void)dropped;
}

// SetSpeedAnim on an NPC whose loops are stopped, so only the call under test writes the animator.
struct SpeedCase {
  const char* name;
  float speed;
  bool path;
  bool firing;  // a shot was fired within the last 2 s
  int state;    // -1: left as it was
  // Seconds between footsteps; -1 means no steps.
  float interval;
};
// The path matters as much as the speed: without one the NPC stands at 3.0 just as it does at 0.
// The last row is an exception for the animation, since a recent shot keeps its state, yet the
// interval still goes to -1.
const SpeedCase kSpeedCases[] = {
    {"FasterThanWalkingRuns", 3.0f, true, false, AI::kAnimRun, 0.25f},
    {"WalkingSpeedWalks", 1.0f, true, false, AI::kAnimWalk, 0.5f},
    {"SlowerWalks", 0.4f, true, false, AI::kAnimWalk, 0.5f},
    {"ZeroStands", 0.0f, true, false, AI::kAnimIdle, -1.0f},
    {"NoPathYetStands", 3.0f, false, false, AI::kAnimIdle, -1.0f},
    {"NoPathWhileFiringKeepsTheState", 3.0f, false, true, -1, -1.0f},
};

class SpeedAnim : public AiScene, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedAnim, PicksTheAnimationAndFootstepInterval) {
  const SpeedCase& k = GetParam();
  AIConfig c = aitest::hostile();
  c.walkStepTime = 0.5f;
  c.runStepTime = 0.25f;
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 10.0f}, c); });
  seconds(0.3);
  ai->stopAllRoutines();
  if (k.path) {
    ASSERT_TRUE(ai->agent->setDestination({10.0f, 0.0f, 10.0f}));
    frames(2);
    ASSERT_TRUE(ai->agent->hasPath());
  } else {
    ai->agent->resetPath();
    ASSERT_FALSE(ai->agent->hasPath());
  }
  // attackTime holds the end of the firing time, 2 s after a shot, so now() + 1 stands for a shot
  // fired 1 s ago.
  if (k.firing) ai->attackTime = now() + 1.0f;
  // 7 is a marker: in the row with state -1 it must survive SetSpeedAnim, and in the others it
  // must be replaced, which shows that the call wrote the state.
  ai->AnimatorComponent->setInteger(AI::kAnimState, 7);
  ai->SetSpeedAnim(k.speed);
  EXPECT_EQ(animState(*ai), k.state < 0 ? 7 : k.state);
  EXPECT_FLOAT_EQ(ai->stepInterval, k.interval);
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedAnim, ::testing::ValuesIn(kSpeedCases), aitest::CaseName());

TEST_F(Setup, MovesWalkAndRunOnTheMeshAndAreIgnoredDuringAShot) {
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 10.0f}); });
  seconds(0.3);
  ai->stopAllRoutines();

  ai->moveSpeed = 6.0f;
  ai->TravelToPoint({12.0f, 0.0f, 10.0f});
  EXPECT_FALSE(ai->agent->isStopped());
  EXPECT_FLOAT_EQ(ai->agent->speed(), 6.0f);
  // At 6 m/s a second covers at most 6 m; the bound of 4 leaves 2 m for speeding up.
  seconds(1.0);
  EXPECT_GT(feet(*ai).x, 4.0f);
  ai->SetSpeedAnim(ai->moveSpeed);
  EXPECT_EQ(animState(*ai), AI::kAnimRun);

  ai->StopMoving();
  EXPECT_FLOAT_EQ(ai->moveSpeed, 0.0f);
  EXPECT_TRUE(ai->agent->isStopped());
  EXPECT_EQ(animState(*ai), AI::kAnimIdle);
  seconds(0.5);
  const glm::vec3 stoppedAt = feet(*ai);
  seconds(0.5);
  EXPECT_LT(glm::distance(feet(*ai), stoppedAt), 0.05f);

  // While a shot sequence runs, move requests are ignored.
  const glm::vec3 destination = ai->agent->destination();
  // From here on TravelToPoint must return without setting a new destination and without releasing
  // the agent that StopMoving stopped.
  ai->attackFinished = false;
  ai->moveSpeed = 6.0f;
  ai->TravelToPoint({-12.0f, 0.0f, 10.0f});
  EXPECT_EQ(ai->agent->destination(), destination);
  EXPECT_TRUE(ai->agent->isStopped());
}

TEST_F(Setup, OnlyTheFirstQuickStepInALifeWaitsASingleFrame) {
  AIConfig c = aitest::hostile(1);
  c.followPlayer = true;
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Follower", {0.0f, 0.0f, 10.0f}, c); });
  // A follower's watch loop moves toward the player on every iteration: the destination shows each iteration.
  std::vector<float> iterations;
  glm::vec3 lastDestination = ai->agent->destination();
  float side = 1.0f;
  // 60 frames are 1.5 s: the first iteration, a second 0.025 s later, then one every 0.3 s, so at
  // least four fall inside.
  for (int f = 0; f < 60; ++f) {
    side = -side;
    // The destination has to differ between one iteration and the next, or the later one would be
    // missed. 0.3 s is 12 frames, an even number, so side alone would have the same value again;
    // the 0.1 m a frame along z moves the player 1.2 m in that time.
    placePlayer({side * 0.5f, 0.0f, -10.0f + 0.1f * static_cast<float>(f)});
    world.step();
    const glm::vec3 d = ai->agent->destination();
    if (glm::distance(d, lastDestination) > 1e-3f) iterations.push_back(now());
    lastDestination = d;
  }
  ASSERT_GE(iterations.size(), 4u);
  EXPECT_NEAR(iterations[1] - iterations[0], 0.025f, 1e-3f) << "the first quick step waits one frame";
  for (size_t i = 2; i < iterations.size(); ++i) EXPECT_NEAR(iterations[i] - iterations[i - 1], 0.3f, 1e-3f);
  EXPECT_TRUE(ai->quickStepUsed);

  // The rule itself: set both once, clear quickStep every other time.
  AI& rule = *ai;
  rule.quickStep = rule.quickStepUsed = false;
  rule.applyQuickStep();
  EXPECT_TRUE(rule.quickStep && rule.quickStepUsed);
  rule.applyQuickStep();
  EXPECT_FALSE(rule.quickStep);
  // A third call shows that quickStep does not alternate: quickStepUsed, once set, keeps it off.
  rule.applyQuickStep();
  EXPECT_FALSE(rule.quickStep);
  EXPECT_TRUE(rule.quickStepUsed);
}

TEST_F(Setup, TheModelEasesToItsMovingYawAndANpcWithoutAModelTurnsNothing) {
  AIConfig c = aitest::hostile();
  c.idleYaw = 0.0f;
  c.movingYaw = 90.0f;
  c.walkStepTime = 0.4f;
  AI* modelled = nullptr;
  AI* bare = nullptr;
  load([&](engine::Scene& s) {
    modelled = &npc(s, "Modelled", {-4.0f, 0.0f, 10.0f}, c);
    bare = &npc(s, "Bare", {4.0f, 0.0f, 10.0f}, c);
    // Cleared before the NPC wakes, so enabling it finds no model and falls back on its own
    // transform.
    bare->objectWithAnims.reset();
  });
  EXPECT_EQ(bare->objectWithAnims.get(), &bare->transform());
  seconds(0.3);
  for (AI* ai : {modelled, bare}) {
    ai->stopAllRoutines();
    ai->moveSpeed = 1.0f;
    ai->TravelToPoint(feet(*ai) + glm::vec3(0.0f, 0.0f, 15.0f));
  }
  frames(2);
  // The yaw routine is started again by hand, since stopAllRoutines ended it with the rest.
  modelled->startRoutine(modelled->UpdateModelYaw(), "UpdateModelYaw");
  modelled->SetSpeedAnim(1.0f);
  // Confirms that the NPC counts as moving: without a path SetSpeedAnim would have left -1 here.
  ASSERT_GT(modelled->stepInterval, 0.0f);
  // 180 degrees a second for 0.25 s make 45; one frame is 4.5 degrees, which the tolerance of 5
  // covers.
  seconds(0.25);
  EXPECT_NEAR(modelled->currentYaw, 45.0f, 5.0f);  // 180 degrees a second, give or take a frame
  seconds(0.5);
  // 0.75 s at that rate would give 135 degrees, so the easing has to stop exactly at movingYaw.
  EXPECT_FLOAT_EQ(modelled->currentYaw, 90.0f);
  EXPECT_NEAR(modelled->objectWithAnims->localEulerAngles().y, 90.0f, 0.01f);
  modelled->StopMoving();
  // Standing turns the goal to idleYaw: 90 - 45 = 45 again after 0.25 s, this time on the way
  // down.
  seconds(0.25);
  EXPECT_NEAR(modelled->currentYaw, 45.0f, 5.0f);

  // The spawn routine never starts the yaw routine for an NPC that animates its own transform.
  bare->setEnabled(false);
  bare->setEnabled(true);
  seconds(0.3);
  bare->SetSpeedAnim(1.0f);
  seconds(0.5);
  EXPECT_FLOAT_EQ(bare->currentYaw, 0.0f);
}

TEST_F(Setup, FootstepsPlayWhileMovingAndStopWhileStanding) {
  AIConfig c = aitest::hostile();
  c.footSteps = {engine::audio::synthNoise({.seconds = 0.1f, .seed = 1})};
  c.walkStepTime = 0.3f;
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Walker", {0.0f, 0.0f, 10.0f}, c); });
  seconds(0.3);
  ai->stopAllRoutines();
  ai->startRoutine(ai->PlayFootSteps(), "PlayFootSteps");
  int playing = 0;
  ai->moveSpeed = 1.0f;
  ai->TravelToPoint({0.0f, 0.0f, 25.0f});
  frames(2);
  ai->SetSpeedAnim(1.0f);
  for (int f = 0; f < 40; ++f) {
    world.step();
    if (ai->footstepsFx->isPlaying()) ++playing;
  }
  // A 0.1 s clip sounds for about 4 frames, so a count above 4 takes a second step. With a step
  // every 0.3 s, the 40 frames hold about three.
  EXPECT_GT(playing, 4);
  ai->StopMoving();
  // Lets a clip begun before the stop run out: 0.2 s is twice its length. The 40 silent frames
  // after it are 1 s, more than three step intervals.
  seconds(0.2);
  for (int f = 0; f < 40; ++f) {
    world.step();
    EXPECT_FALSE(ai->footstepsFx->isPlaying());
  }
}

TEST_F(Setup, EverythingStandsStillWhileTheTimeScaleIsZero) {
  AIConfig c = aitest::hostile(1);
  c.followPlayer = true;
  c.movingYaw = 90.0f;
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Follower", {0.0f, 0.0f, 10.0f}, c); });
  settle();
  // This turn must still be unfinished when the time scale drops to 0, so that the last checks can
  // see it go on.
  ai->startRotateTowards(feet(*ai) + glm::vec3(5.0f, 0.0f, 1.0f), 2.0f, 30.0f, false);
  frames(2);
  const glm::quat rotation = ai->transform().rotation();
  const glm::vec3 position = feet(*ai);
  const glm::vec3 destination = ai->agent->destination();
  const float yaw = ai->currentYaw;
  world.time().setTimeScale(0.0f);
  for (int f = 0; f < 80; ++f) {
    // The player keeps moving, so an iteration of the follow loop during the pause would show as a
    // new destination.
    placePlayer({static_cast<float>(f % 7), 0.0f, -5.0f});
    world.step();
  }
  EXPECT_EQ(ai->transform().rotation(), rotation);
  EXPECT_EQ(feet(*ai), position);
  EXPECT_EQ(ai->agent->destination(), destination);
  EXPECT_FLOAT_EQ(ai->currentYaw, yaw);
  world.time().setTimeScale(1.0f);
  seconds(0.5);
  // Rules out that the values stood still because nothing was running: the turn and the follow
  // loop go on once time does.
  EXPECT_NE(ai->transform().rotation(), rotation);
  EXPECT_NE(ai->agent->destination(), destination);
}

}  // namespace
