// Patrol, StandWatch and the follow step: waypoints walked back and forth, a patrol that ends, the spawner's run to
// the first waypoint, a follower's run and walk, standing still after a shot, the walk back to a hold position and
// the engagement range after a hit.
#include "tests/game/ai/ai_scene.h"

#include "platform/kit/npc/kit_npc_spawner.h"

namespace {

using aitest::AI;
using aitest::AIConfig;
using aitest::AIRoutine;
using aitest::AiScene;

// Faction 1 NPCs: no enemy is about, so the loops only walk.
AIConfig walker() {
  AIConfig c = aitest::hostile(1);
  // Two tests compare moveSpeed with this 3.0 as a literal, and the waiting times below rest on
  // it: a 16 m leg takes a little over 5 s.
  c.walkSpeed = 3.0f;
  return c;
}

class Routines : public AiScene {};

TEST_F(Routines, TwoWaypointsAreWalkedBackAndForth) {
  AI* ai = nullptr;
  kit::KitWaypointGroup* group = nullptr;
  load([&](engine::Scene& s) {
    ai = &npc(s, "Patroller", {-8.0f, 0.0f, 10.0f}, walker());
    group = &waypoints(s, "Route", {{-8.0f, 0.0f, 10.0f}, {8.0f, 0.0f, 10.0f}});
    // Assigned while the scene is being built, before the NPC wakes, because the spawn routine
    // picks its loop from the waypoint group it finds.
    ai->waypointGroup = *group;
  });
  // The ends it turns at, in order.
  std::vector<int> ends;
  for (int f = 0; f < 40 * 30; ++f) {
    world.step();
    const float x = feet(*ai).x;
    // The 10 m between the two thresholds count as no end (-1), and an end equal to the last one
    // is skipped, so lingering near a waypoint adds one entry. The NPC starts at x = -8, which
    // makes the list 0, 1, 0, 1. The 30 s leave time for about five legs.
    const int end = x < -5.0f ? 0 : (x > 5.0f ? 1 : -1);
    if (end >= 0 && (ends.empty() || ends.back() != end)) ends.push_back(end);
  }
  ASSERT_GE(ends.size(), 4u);
  for (size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(ends[i], static_cast<int>(i % 2));
  EXPECT_EQ(ai->routine(), AIRoutine::Patrol);
  EXPECT_FLOAT_EQ(ai->moveSpeed, 3.0f) << "walkOnPatrol walks";
}

TEST_F(Routines, NextWaypointRunsToTheEndAndBack) {
  AI* ai = nullptr;
  load([&](engine::Scene& s) {
    ai = &npc(s, "Patroller", {0.0f, 0.0f, 10.0f}, walker());
    ai->waypointGroup = waypoints(s, "Route", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  });
  const kit::KitWaypointGroup& g = *ai->waypointGroup;
  std::vector<int> order{0};
  // NextWaypoint is fed the index it last returned. The same argument 1 gives 2 on the way out and
  // 0 on the way back, so the direction lives in the NPC and the order of calls matters. No frame
  // is stepped in between, so the patrol loop cannot change it.
  for (int i = 0; i < 8; ++i) order.push_back(g.indexOf(ai->NextWaypoint(order.back())));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
}

TEST_F(Routines, APatrolOnceStopsAtTheLastWaypointAndHoldsIt) {
  AIConfig c = walker();
  c.patrolOnce = true;
  AI* ai = nullptr;
  kit::KitWaypointGroup* group = nullptr;
  load([&](engine::Scene& s) {
    ai = &npc(s, "Patroller", {-10.0f, 0.0f, 10.0f}, c);
    group = &waypoints(s, "Route", {{-10.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}});
    ai->waypointGroup = *group;
  });
  seconds(15.0);
  EXPECT_EQ(ai->routine(), AIRoutine::StandWatch);
  EXPECT_EQ(ai->holdPosition, group->waypoint(2)->position());
  const glm::vec3 at = feet(*ai);
  // The hold position is the waypoint itself, but arrival counts from pickNextDestDist away, so
  // the NPC may stand that far short of it; 0.3 m is slack.
  EXPECT_LT(flatDistance(at, group->waypoint(2)->position()), ai->pickNextDestDist + 0.3f);
  seconds(10.0);
  EXPECT_EQ(ai->routine(), AIRoutine::StandWatch);
  EXPECT_LT(flatDistance(feet(*ai), group->waypoint(2)->position()), ai->pickNextDestDist + 0.3f);
}

TEST_F(Routines, ASpawnedNpcRunsToItsFirstWaypointAndStandsWatchThere) {
  kit::KitNpcSpawner* spawner = nullptr;
  kit::KitWaypointGroup* group = nullptr;
  load([&](engine::Scene& s) {
    group = &waypoints(s, "Route", {{10.0f, 0.0f, 10.0f}, {10.0f, 0.0f, -5.0f}, {-10.0f, 0.0f, -5.0f}});
    engine::GameObject& go = s.createObject("Spawner");
    go.transform().setPosition({-10.0f, 0.0f, 15.0f});
    spawner = &go.addComponent<kit::KitNpcSpawner>();
    spawner->waypointGroup = *group;
    spawner->firstWaypoint = 1;
    // The spawner runs this on the object it creates. Faction 1 keeps the soldier from picking the
    // player as an enemy, which would pull it out of its run.
    spawner->npcTemplate = {"Soldier", [](engine::GameObject& npcObject) {
                              game::NpcBodyDef def;
                              def.animator = aitest::npcController();
                              game::buildNpcBody(npcObject, def, aitest::hostile(1));
                            }};
  });
  kit::NpcAgent* made = spawner->spawn();
  ASSERT_NE(made, nullptr);
  auto& ai = static_cast<AI&>(*made);
  EXPECT_TRUE(ai.spawned);
  EXPECT_TRUE(ai.orderedMove);
  EXPECT_FALSE(ai.walkOnPatrol);
  seconds(0.5);
  EXPECT_EQ(ai.routine(), AIRoutine::Patrol);
  EXPECT_EQ(ai.holdPosition, group->waypoint(0)->position()) << "one-based firstWaypoint";
  EXPECT_FLOAT_EQ(ai.moveSpeed, ai.config().runSpeed);
  // From (-10, 15) to (10, 10) is about 20.6 m, so the run must be over within 6.5 s of spawning.
  // On arrival walkOnPatrol turns true again while orderedMove stays set.
  seconds(6.0);
  EXPECT_EQ(ai.routine(), AIRoutine::StandWatch);
  EXPECT_TRUE(ai.walkOnPatrol);
  EXPECT_TRUE(ai.orderedMove);
  // The group has two more waypoints, and this wait would show the NPC going on to them.
  seconds(5.0);
  EXPECT_LT(flatDistance(feet(ai), group->waypoint(0)->position()), ai.pickNextDestDist + 0.3f);
}

TEST_F(Routines, AFollowerRunsWhenFarKeepsRunningForTwoSecondsThenWalksAndStopsWhenClose) {
  AIConfig c = aitest::hostile(1);
  c.followPlayer = true;
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Follower", {0.0f, 0.0f, 0.0f}, c); });
  seconds(0.3);
  // Keeps the player `gap` metres (flat) in front of the follower for `duration` seconds, each frame.
  const auto keepPlayer = [&](float gap, double duration, const std::function<void()>& each = {}) {
    const double until = now() + duration;
    while (now() < until) {
      // Placed relative to where the follower now stands, so the gap stays the same however fast
      // it runs.
      placePlayer(feet(*ai) + glm::vec3(0.0f, 0.0f, gap));
      world.step();
      if (each) each();
    }
  };
  keepPlayer(10.0f, 1.0);
  EXPECT_FLOAT_EQ(ai->moveSpeed, c.runSpeed);
  const float lastFar = ai->followRunTime;
  // followRunTime is refreshed by loop iterations 0.3 s apart, so it may lag the clock by that
  // much.
  EXPECT_NEAR(lastFar, now(), 0.31f);

  float walkedAt = -1.0f;
  // 3.5 m is too near to refresh followRunTime and too far to stop, so the run lasts until its 2 s
  // are used up.
  keepPlayer(3.5f, 3.0, [&] {
    if (walkedAt < 0.0f && ai->moveSpeed == c.walkSpeed) walkedAt = now();
    if (walkedAt < 0.0f) {
      EXPECT_FLOAT_EQ(ai->moveSpeed, c.runSpeed);
    }
  });
  ASSERT_GT(walkedAt, 0.0f);
  EXPECT_GT(walkedAt, lastFar + 2.0f);
  // The walk begins at the first iteration after the 2 s: with lastFar at 1.3 it falls between 3.3
  // and 3.61.
  EXPECT_LT(walkedAt, lastFar + 2.0f + 0.31f);

  keepPlayer(1.5f, 0.7);
  EXPECT_FLOAT_EQ(ai->moveSpeed, 0.0f);
  EXPECT_TRUE(ai->agent->isStopped());
}

struct AfterShotCase {
  const char* name;
  bool patrol;
};
const AfterShotCase kAfterShotCases[] = {{"Patrol", true}, {"FollowingInStandWatch", false}};

class AfterShot : public AiScene, public ::testing::WithParamInterface<AfterShotCase> {};

TEST_P(AfterShot, NeitherLoopMovesTheNpcWithinTwoSecondsOfAShot) {
  const AfterShotCase& k = GetParam();
  AIConfig c = walker();
  c.followPlayer = !k.patrol;
  // Set before load, because makePlayer reads it while the scene is built. The follower then has
  // more than 20 m to go.
  playerFeet = {0.0f, 0.0f, 20.0f};
  AI* ai = nullptr;
  load([&](engine::Scene& s) {
    ai = &npc(s, "Npc", {-8.0f, 0.0f, 0.0f}, c);
    if (k.patrol) ai->waypointGroup = waypoints(s, "Route", {{-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}});
  });
  seconds(1.5);
  ASSERT_EQ(ai->routine(), k.patrol ? AIRoutine::Patrol : AIRoutine::StandWatch);
  // The NPC has to be moving here, or the stillness checked below would prove nothing.
  ASSERT_GT(glm::length(ai->agent->velocity()), 0.5f);
  // What a shot leaves behind: the agent stopped, the NPC counting as firing for 2 s.
  ai->StopMoving();
  ai->attackTime = now() + 2.0f;
  // Half a second to come to rest before the position is noted. The next 1.4 s end 1.9 s after the
  // shot, inside the 2 s; another 0.8 s reach 2.7 s, which leaves room for one 0.3 s loop wait and
  // the first steps.
  seconds(0.5);
  const glm::vec3 held = feet(*ai);
  seconds(1.4);
  EXPECT_LT(glm::distance(feet(*ai), held), 0.05f);
  seconds(0.8);
  EXPECT_GT(glm::distance(feet(*ai), held), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Table, AfterShot, ::testing::ValuesIn(kAfterShotCases), aitest::CaseName());

TEST_F(Routines, AnNpcToldToStayWalksBackToItsHoldPositionWhenPushedAway) {
  AI* ai = nullptr;
  load([&](engine::Scene& s) { ai = &npc(s, "Guard", {0.0f, 0.0f, 0.0f}, walker()); });
  seconds(0.5);
  const glm::vec3 hold = ai->holdPosition;
  ai->transform().setPosition(hold + glm::vec3(6.0f, 0.0f, 0.0f));
  // 0.4 s covers one 0.3 s wait of the watch loop, so it has noticed the 6 m gap. The walk back
  // takes about 2 s at 3 m/s, within the 3 s given below.
  seconds(0.4);
  EXPECT_FLOAT_EQ(ai->moveSpeed, 3.0f) << "it walks back";
  EXPECT_FALSE(ai->agent->isStopped());
  seconds(3.0);
  EXPECT_LT(flatDistance(feet(*ai), hold), ai->pickNextDestDist + 0.3f);
  EXPECT_FLOAT_EQ(ai->moveSpeed, 0.0f);
}

TEST_F(Routines, AfterBeingHurtTheEngagementRangeIsSixTimesTheBaseForSixSeconds) {
  AIConfig c = aitest::hostile();
  c.attackRange = 10.0f;
  playerFeet = {0.0f, 0.0f, -30.0f};
  AI* ai = nullptr;
  load([&](engine::Scene& s) {
    ai = &npc(s, "Guard", {0.0f, 0.0f, 10.0f}, c, 0.0f);
    wall(s, "Wall", {0.0f, 1.5f, -10.0f}, {8.0f, 3.0f, 0.3f});  // keeps the engagement from starting
  });
  seconds(1.5);
  EXPECT_FLOAT_EQ(ai->attackRangeAmt, 10.0f);
  EXPECT_FALSE(ai->target) << "the player 40 m away is out of reach";
  ai->DamageComponent->ApplyDamage(1.0f);  // no attacker: only the time of the hit counts
  const float hurtAt = now();
  seconds(0.35);
  EXPECT_FLOAT_EQ(ai->attackRangeAmt, 60.0f);
  EXPECT_TRUE(ai->targetIsPlayer()) << "the registry's search reaches 60 m";
  // Runs to 6.35 s after the hit, whatever time the steps above took: the 6 s window plus one loop
  // iteration that sets the range back.
  seconds(hurtAt + 6.35 - now());
  EXPECT_FLOAT_EQ(ai->attackRangeAmt, 10.0f);
}

}  // namespace
