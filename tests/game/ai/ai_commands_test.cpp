// CommandNPC (the follow/stay toggle, the turn to the player, responses and the joke count), GoToPosition carried
// out by the loops, ChangeFaction, the player's use key reaching the agent, and the debug shapes.
#include "tests/game/ai/ai_scene.h"

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/synth.h"
#include "platform/engine/render/debug_draw.h"

namespace {

using aitest::AI;
using aitest::AIConfig;
using aitest::AIRoutine;
using aitest::AiScene;

// Gives orders to an NPC, mostly by calling its command methods directly and once through the
// player's use key, and checks its follow state, voice, facing and movement. One builder supplies
// a config with every response sound set, and the fixture loads a scene with a single NPC and lets
// it settle before handing it over. Many checks depend on the time between orders, so the waits
// between calls are chosen to fall on one side or the other of the half-second limit.
AIConfig commandable(int faction = 1, bool followOnUse = true) {
  AIConfig c = aitest::hostile(faction);
  c.followOnUse = followOnUse;
  c.jokeFx = engine::audio::synthTone({.frequency = 200.0f, .seconds = 1.0f});
  c.stayFx1 = engine::audio::synthTone({.frequency = 300.0f, .seconds = 0.4f});
  c.stayFx2 = engine::audio::synthTone({.frequency = 320.0f, .seconds = 0.4f});
  c.followFx1 = engine::audio::synthTone({.frequency = 350.0f, .seconds = 0.4f});
  c.followFx2 = engine::audio::synthTone({.frequency = 370.0f, .seconds = 0.4f});
  return c;
}

class Commands : public AiScene {
 protected:
  AI& build(const AIConfig& c) {
    AI* made = nullptr;
    // Behind the NPC, which faces yaw 180, and off both axes, because a turn to a point in line
    // with an axis ends at once.
    playerFeet = {3.0f, 0.0f, 4.0f};
    // The pointer is filled in while the scene loads, so it must not be used before load returns.
    load([&](engine::Scene& s) { made = &npc(s, "Buddy", {0.0f, 0.0f, 0.0f}, c, 180.0f); });
    settle();
    return *made;
  }
};

struct WhoCase {
  const char* name;
  int faction;
  bool followOnUse;
  bool obeys;
};
const WhoCase kWhoCases[] = {
    {"AFriendlyNpcThatFollowsOnUse", 1, true, true},
    {"AHostileNpc", 2, true, false},
    {"AFriendlyNpcWithoutFollowOnUse", 1, false, false},
};

class Who : public Commands, public ::testing::WithParamInterface<WhoCase> {};

TEST_P(Who, OnlyFriendlyNpcsThatFollowOnUseObeyTheUseKey) {
  const WhoCase& k = GetParam();
  AI& ai = build(commandable(k.faction, k.followOnUse));
  EXPECT_EQ(ai.canUse(), k.obeys);
  // Called even when canUse is false: the method must refuse by itself and leave the count and the
  // voice alone.
  ai.CommandNPC();
  EXPECT_EQ(ai.followPlayer, k.obeys);
  EXPECT_EQ(ai.jokeCount, k.obeys ? 1 : 0);
  EXPECT_EQ(ai.vocalFx->isPlaying(), k.obeys);
}

INSTANTIATE_TEST_SUITE_P(Table, Who, ::testing::ValuesIn(kWhoCases), aitest::CaseName());

TEST_F(Commands, TheUseKeyCommandsTheNpcItIsAimedAt) {
  AI& ai = build(commandable());
  // The player looks at the NPC from 1.5 m; the use ray finds it and one press is one command.
  placePlayer({0.0f, 0.0f, -1.5f});
  seconds(0.2);
  // Set by hand so that the check below can see the command clear it.
  ai.orderedMove = true;
  input->script.use = true;
  frames(1);
  input->script.use = false;
  frames(3);
  EXPECT_TRUE(ai.collisionsIgnored) << "the player walks through it, and can still use it";
  EXPECT_TRUE(ai.followPlayer);
  EXPECT_FALSE(ai.orderedMove);
  EXPECT_NEAR(ai.commandedTime, now(), 0.1f);
}

TEST_F(Commands, PressesCloserThanHalfASecondToggleOnceButCountTowardTheJoke) {
  AI& ai = build(commandable());
  ai.CommandNPC();
  EXPECT_TRUE(ai.followPlayer);
  seconds(0.3);
  ai.CommandNPC();
  EXPECT_TRUE(ai.followPlayer) << "the second press is too soon to toggle";
  EXPECT_EQ(ai.jokeCount, 2);
  seconds(0.3);
  // Only 0.3 s after the second press but 0.6 s after the first: the toggle limit runs from the
  // last accepted command, so a refused press does not extend it.
  ai.CommandNPC();
  EXPECT_FALSE(ai.followPlayer) << "0.6 s after the accepted one";
  EXPECT_NEAR(glm::distance(ai.holdPosition, feet(ai)), 0.0f, 1e-4f);
}

TEST_F(Commands, TheJokePlaysOnTheThirtyFourthQuickPressAndAPauseStartsTheCountOver) {
  AI& ai = build(commandable());
  const float noJoke = ai.jokePlayTime;
  // At 0.2 s apart every third press is late enough to toggle, yet the count keeps rising, because
  // the joke looks at the gap since the previous press and not since the last accepted one.
  for (int i = 0; i < 33; ++i) {
    ai.CommandNPC();
    seconds(0.2);
  }
  EXPECT_EQ(ai.jokeCount, 33);
  EXPECT_FLOAT_EQ(ai.jokePlayTime, noJoke);
  ai.CommandNPC();
  EXPECT_FLOAT_EQ(ai.jokePlayTime, now());
  EXPECT_EQ(ai.jokeCount, 0);

  // A pause of 0.5 s or more breaks a run of presses: the press after it clears the count.
  seconds(1.2);
  // The count is zero here, and the first press counts in spite of the long pause before it, so 20
  // presses give 20.
  for (int i = 0; i < 20; ++i) {
    ai.CommandNPC();
    seconds(0.2);
  }
  EXPECT_EQ(ai.jokeCount, 20);
  seconds(0.6);
  ai.CommandNPC();
  EXPECT_EQ(ai.jokeCount, 0);
}

TEST_F(Commands, AStayWhileAJokePlaysIsSilentButStillHolds) {
  AI& ai = build(commandable());
  ai.CommandNPC();  // follow
  ASSERT_TRUE(ai.followPlayer);
  seconds(0.6);
  ai.jokePlayTime = now();  // a one-second joke has just begun
  // With the voice stopped, the silence checked next must come from jokePlayTime and the length of
  // the joke, not from a sound that is still playing.
  ai.vocalFx->stop();
  ai.CommandNPC();  // stay
  EXPECT_FALSE(ai.followPlayer);
  EXPECT_FALSE(ai.vocalFx->isPlaying()) << "no response over the joke";
  // Outlasts both the one-second joke and the half-second limit on toggling.
  seconds(1.2);
  ai.CommandNPC();  // follow, the joke over
  EXPECT_TRUE(ai.followPlayer);
  EXPECT_TRUE(ai.vocalFx->isPlaying());
}

TEST_F(Commands, ACommandTurnsTheNpcToThePlayerUnlessItIsFiring) {
  AI& ai = build(commandable());
  // Stands for a shot under way; the order is still accepted and only the turn is left out.
  ai.attackFinished = false;
  ai.CommandNPC();
  EXPECT_TRUE(ai.followPlayer);
  frames(1);
  EXPECT_FALSE(ai.rotating) << "no turn during a shot";
  ai.attackFinished = true;
  seconds(0.6);
  ai.CommandNPC();
  frames(1);
  // This second command switches following off, so a stay order brings the turn as well.
  EXPECT_TRUE(ai.rotating);
  seconds(2.1);
  glm::vec3 toPlayer = playerPosition() - feet(ai);
  toPlayer.y = 0.0f;
  EXPECT_LT(engine::math::angle(ai.transform().forward(), toPlayer), 2.0f);
}

struct MoveCase {
  const char* name;
  bool run;
};
const MoveCase kMoveCases[] = {{"WalksWhenNotRunning", false}, {"RunsWhenRunning", true}};

class Move : public Commands, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Move, GoToPositionSendsAWatchingNpcThereAtTheOrderedPace) {
  const MoveCase& k = GetParam();
  AI& ai = build(commandable());
  const glm::vec3 goal{-12.0f, 0.0f, 8.0f};
  ai.GoToPosition(goal, k.run);
  EXPECT_EQ(ai.holdPosition, goal);
  EXPECT_EQ(ai.orderedMove, k.run);
  // An earlier turn has to be called off, or it would go on steering the NPC while it walks.
  EXPECT_TRUE(ai.cancelRotate);
  seconds(0.35);
  EXPECT_FLOAT_EQ(ai.moveSpeed, k.run ? ai.config().runSpeed : ai.config().walkSpeed);
  EXPECT_EQ(animState(ai), k.run ? AI::kAnimRun : AI::kAnimWalk);
  // The goal is about 14.4 m away, so 4 s of running or 16 s of walking is enough only if the
  // ordered pace is kept up.
  seconds(k.run ? 4.0 : 16.0);
  EXPECT_LT(flatDistance(feet(ai), goal), ai.pickNextDestDist + 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Table, Move, ::testing::ValuesIn(kMoveCases), aitest::CaseName());

TEST_F(Commands, ChangeFactionDropsTheTarget) {
  AI& ai = build(commandable());
  // Gives it a target first, so that there is something to drop.
  ai.aimAtPlayer();
  ASSERT_TRUE(ai.callMethod("ChangeFaction", 3));
  EXPECT_EQ(ai.factionNum, 3);
  EXPECT_FALSE(ai.target);
}

TEST_F(Commands, TheDebugShapesAreDrawnOnlyWhenAskedFor) {
  AIConfig c = commandable();
  c.drawDebugGizmos = true;
  AI* shown = nullptr;
  AI* hidden = nullptr;
  playerFeet = {3.0f, 0.0f, 4.0f};
  load([&](engine::Scene& s) {
    shown = &npc(s, "Shown", {0.0f, 0.0f, 0.0f}, c);
    hidden = &npc(s, "Hidden", {-10.0f, 0.0f, 0.0f}, commandable());
  });
  engine::DebugDraw& draw = engine::DebugDraw::of(world);
  settle();
  // A running loop could pick a target, and that would add a line to the shapes counted below.
  shown->stopAllRoutines();
  shown->target.reset();
  // Clearing just before a single step leaves one frame's shapes to count.
  draw.clear();
  world.step();
  const glm::vec3 p = feet(*shown);
  const glm::vec3 eye = p + glm::vec3(0.0f, shown->eyeHeight, 0.0f);
  int spheres = 0;
  int lines = 0;
  for (const engine::DebugShape& d : draw.shapes()) {
    // The hidden NPC stands 10 m away, so a shape of its own would start well outside these 3 m.
    EXPECT_LT(glm::distance(d.from, p), 3.0f) << "only the shown NPC draws";
    (d.kind == engine::DebugShapeKind::Sphere ? spheres : lines)++;
  }
  EXPECT_EQ(spheres, 6);
  EXPECT_EQ(lines, 1);
  ASSERT_FALSE(draw.shapes().empty());
  EXPECT_EQ(draw.shapes()[0].color, engine::colors::kYellow);
  EXPECT_EQ(draw.shapes()[1].color, engine::colors::kRed);
  EXPECT_NEAR(glm::distance(draw.shapes()[1].from, eye), 0.0f, 1e-4f);

  shown->aimAtPlayer();
  draw.clear();
  world.step();
  // The six spheres and one line from before, plus the new line, make eight.
  EXPECT_EQ(draw.shapes().size(), 8u) << "a yellow line to the target joins them";
  (void)hidden;
}

}  // namespace
