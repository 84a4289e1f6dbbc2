// The animator's state machine: parameters, triggers, transitions, exit times and state time.
#include "platform/engine/anim/state_machine.h"

#include <gtest/gtest.h>

#include "platform/engine/anim/controller_file.h"
#include "platform/engine/base/log.h"

namespace engine::anim {
namespace {

// Runs StateMachine on small JSON controllers and checks which state it reports, how far its time
// has run and which parameters are still set. Tests get a controller from controllerOf, set
// parameters and then call update, because a new parameter value moves the machine only at an
// update. Frames are a fixed 1/40 s, so clip lengths turn into whole frame counts: a 0.8 s clip is
// 32 frames. An update of 0 seconds still takes transitions, which lets a test enter a state with
// its time at exactly zero before it starts counting.
constexpr float kFrame = 1.0f / 40.0f;

// Shaped like an enemy's animator: a locomotion int and an attack trigger.
constexpr const char* kSoldier = R"({
  "parameters": [{"name": "AnimState", "type": "int"}, {"name": "Attack", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Walk", "length": 1.0, "loop": true},
    {"name": "Idle", "length": 2.0, "loop": true},
    {"name": "Run", "length": 0.5, "speed": 2.0, "loop": true},
    {"name": "Attack", "length": 0.8}
  ],
  "transitions": [
    {"from": "any", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "trigger"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 1}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 2}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "AnimState", "mode": "equals", "value": 0}]},
    {"from": "Walk", "to": "Run", "conditions": [{"parameter": "AnimState", "mode": "greater", "value": 1}]},
    {"from": "Run", "to": "Walk", "conditions": [{"parameter": "AnimState", "mode": "less", "value": 2}]},
    {"from": "Attack", "to": "Idle", "exitTime": 1.0,
     "conditions": [{"parameter": "AnimState", "mode": "notEquals", "value": 3}]}
  ]
})";

// The name given here, test.json, becomes part of the machine's log messages, and the logging test
// matches those word for word.
ControllerPtr controllerOf(const char* json) {
  ControllerResult r = parseController(json, "test.json");
  // A fatal ASSERT is not possible in a function that returns a value, so a parse error is
  // reported with its text and the test carries on.
  EXPECT_TRUE(r) << r.error;
  return r.controller;
}

// Makes many small updates rather than one long one, so transitions are looked at once per frame,
// as in a running game.
void step(StateMachine& m, int frames, float dt = kFrame) {
  for (int i = 0; i < frames; ++i) m.update(dt);
}

// Frames until the machine is in `state`; -1 if not within `limit`.
int framesUntil(StateMachine& m, std::string_view state, int limit) {
  // The state is checked after each update, so the count starts at 1 and a machine that was
  // already in the state before the call never gives 0.
  for (int frame = 1; frame <= limit; ++frame) {
    m.update(kFrame);
    if (m.isName(state)) return frame;
  }
  return -1;
}

// Idle is second in the list of states, so this also shows that defaultState decides the start and
// not the order of the list.
TEST(StateMachine, StartsInTheDefaultStateWithDefaults) {
  StateMachine m(controllerOf(kSoldier));
  EXPECT_EQ(m.currentStateName(), "Idle");
  EXPECT_TRUE(m.currentState().isName("Idle"));
  EXPECT_FALSE(m.isName("Walk"));
  EXPECT_EQ(m.normalizedTime(), 0.0f);
  EXPECT_EQ(m.getInteger("AnimState"), 0);
  EXPECT_FALSE(m.getTrigger("Attack"));
  EXPECT_FALSE(m.isInTransition());
}

TEST(StateMachine, IntegerConditionsPickTheLocomotionState) {
  struct Step {
    int animState;
    const char* expected;
  };
  // equals from Idle, greater from Walk, less from Run, equals back to Idle, equals straight to Run.
  const Step steps[] = {{0, "Idle"}, {1, "Walk"}, {2, "Run"},  {1, "Walk"}, {0, "Idle"},
                        {2, "Run"},  {3, "Run"},  {0, "Walk"}, {0, "Idle"}, {3, "Idle"}};
  // One machine goes through all the rows, so each row starts from the state the row before it
  // left behind; reordering them changes what is expected.
  StateMachine m(controllerOf(kSoldier));
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.animState) + " -> " + s.expected);
    m.setInteger("AnimState", s.animState);
    EXPECT_EQ(m.getInteger("AnimState"), s.animState);
    // A single update takes at most one transition. From Run, the value 0 therefore leads to Walk
    // first (0 is less than 2), and the next row, again with 0, gets to Idle. The last row stays
    // in Idle because no transition from there accepts 3.
    m.update(kFrame);
    EXPECT_EQ(m.currentStateName(), s.expected);
  }
}

TEST(StateMachine, FiringConsumesTheTriggerAndAnyStateDoesNotRestartItself) {
  StateMachine m(controllerOf(kSoldier));
  // With 3 the notEquals condition of the way back to Idle fails, so nothing but the any-state
  // transition is in play during this test.
  m.setInteger("AnimState", 3);
  m.setTrigger("Attack");
  EXPECT_TRUE(m.getTrigger("Attack"));
  m.update(kFrame);
  EXPECT_EQ(m.currentStateName(), "Attack");
  EXPECT_FALSE(m.getTrigger("Attack"));
  step(m, 10);
  // The update that fired the transition adds no time to the new state: after ten more frames it
  // stands at 0.25 s / 0.8 s = 0.3125.
  EXPECT_NEAR(m.normalizedTime(), 10 * kFrame / 0.8f, 1e-5);
  // A second attack while attacking restarts nothing: self transitions from any state are off.
  m.setTrigger("Attack");
  m.update(kFrame);
  EXPECT_NEAR(m.normalizedTime(), 11 * kFrame / 0.8f, 1e-5);
  // A trigger is cleared by the transition that uses it. None did here, so it stays set until
  // resetTrigger takes it back.
  EXPECT_TRUE(m.getTrigger("Attack"));
  m.resetTrigger("Attack");
  EXPECT_FALSE(m.getTrigger("Attack"));
}

TEST(StateMachine, UnconsumedTriggerWaitsForAStateThatUsesIt) {
  // No defaultState is given; the test relies on the machine starting in Idle, the first state
  // listed.
  StateMachine m(controllerOf(R"({
    "parameters": [{"name": "Move", "type": "int"}, {"name": "Jump", "type": "trigger"}],
    "states": [{"name": "Idle", "length": 1}, {"name": "Walk", "length": 1}, {"name": "Jump", "length": 1}],
    "transitions": [
      {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "trigger"}]},
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Move", "mode": "equals", "value": 1}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Move", "mode": "equals", "value": 0}]}
    ]})"));
  m.setInteger("Move", 1);
  m.update(kFrame);
  ASSERT_EQ(m.currentStateName(), "Walk");
  m.setTrigger("Jump");
  // Walk has no transition that looks at Jump, so the trigger has to survive twenty updates
  // unused.
  step(m, 20);
  EXPECT_EQ(m.currentStateName(), "Walk");
  EXPECT_TRUE(m.getTrigger("Jump"));
  m.setInteger("Move", 0);
  m.update(kFrame);
  EXPECT_EQ(m.currentStateName(), "Idle");
  // Returning to Idle used up the previous update's one transition, so the waiting trigger fires
  // only on this one.
  m.update(kFrame);
  EXPECT_EQ(m.currentStateName(), "Jump");
  EXPECT_FALSE(m.getTrigger("Jump"));
}

TEST(StateMachine, NormalisedTimeIsElapsedOverLengthAndRunsPastOne) {
  struct Case {
    int animState;  // selects the state
    const char* state;
    int frames;
    float machineSpeed;
    float expected;
  };
  const Case cases[] = {
      {0, "Idle", 40, 1.0f, 0.5f},                               // 1 s of a 2 s loop
      {0, "Idle", 200, 1.0f, 2.5f},                              // 5 s: two and a half passes
      {1, "Walk", 60, 1.0f, 1.5f},  {2, "Run", 40, 1.0f, 4.0f},  // 1 s at state speed 2 of a 0.5 s clip
      {0, "Idle", 40, 0.5f, 0.25f},                              // half machine speed
      {0, "Idle", 40, 0.0f, 0.0f},                               // frozen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.frames));
    StateMachine m(controllerOf(kSoldier));
    m.setInteger("AnimState", c.animState);
    // Enters the chosen state without spending time, so the frames stepped below are all counted
    // in that state. Run then gives 1 s * 2 / 0.5 s = 4.
    m.update(0.0f);
    ASSERT_EQ(m.currentStateName(), c.state);
    m.setSpeed(c.machineSpeed);
    step(m, c.frames);
    // The tolerance leaves room for rounding that builds up over as many as 200 float additions.
    EXPECT_NEAR(m.normalizedTime(), c.expected, 1e-4);
  }
}

TEST(StateMachine, ExitTimeWaitsForTheClipThenForTheConditions) {
  StateMachine m(controllerOf(kSoldier));
  m.setTrigger("Attack");
  m.update(0.0f);
  ASSERT_EQ(m.currentStateName(), "Attack");
  // AnimState is 0, so the condition holds: the 0.8 s clip ends on frame 32.
  EXPECT_EQ(framesUntil(m, "Idle", 100), 32);

  m.setInteger("AnimState", 3);
  m.setTrigger("Attack");
  m.update(0.0f);
  ASSERT_EQ(m.currentStateName(), "Attack");
  // Eighty frames are 2 s, or 2.5 clip lengths. Attack does not loop, so its exit time stays
  // reached, and the first update after the condition turns true leaves the state.
  step(m, 80);  // past the exit time, but the condition fails
  EXPECT_EQ(m.currentStateName(), "Attack");
  EXPECT_GT(m.normalizedTime(), 1.0f);
  m.setInteger("AnimState", 0);
  m.update(kFrame);
  EXPECT_EQ(m.currentStateName(), "Idle");
}

// In a looping state an exit time below one is a point to be crossed in each pass, not a threshold
// that stays met. Done turns 1 at 0.7, after the crossing at 0.5, so the machine waits for 1.5: 28
// + 32 = 60 frames, or 1.5 s.
TEST(StateMachine, LoopingExitTimeBelowOneRecursEveryPass) {
  StateMachine m(controllerOf(R"({
    "parameters": [{"name": "Done", "type": "int"}],
    "states": [{"name": "Reload", "length": 1, "loop": true}, {"name": "Ready", "length": 1}],
    "transitions": [{"from": "Reload", "to": "Ready", "exitTime": 0.5,
                     "conditions": [{"parameter": "Done", "mode": "equals", "value": 1}]}]})"));
  step(m, 28);  // 0.7 of the first pass: its exit point has gone by
  m.setInteger("Done", 1);
  // The next chance is at 1.5, thirty-two frames later.
  EXPECT_EQ(framesUntil(m, "Ready", 100), 32);
}

TEST(StateMachine, ExitTimeZeroFiresOnTheFirstUpdate) {
  // The transition has no conditions, and its exit point is where the looping state begins. It has
  // to count as reached at once instead of waiting for the second pass.
  StateMachine m(controllerOf(R"({
    "states": [{"name": "Flash", "length": 1, "loop": true}, {"name": "Steady", "length": 1}],
    "transitions": [{"from": "Flash", "to": "Steady", "exitTime": 0}]})"));
  m.update(kFrame);
  EXPECT_EQ(m.currentStateName(), "Steady");
}

TEST(StateMachine, TransitionWithDurationReportsTheOldStateUntilItCompletes) {
  StateMachine m(controllerOf(R"({
    "parameters": [{"name": "Go", "type": "trigger"}],
    "states": [{"name": "A", "length": 1, "loop": true}, {"name": "B", "length": 2, "loop": true}],
    "transitions": [{"from": "A", "to": "B", "duration": 0.25, "conditions": [{"parameter": "Go", "mode": "trigger"}]}]})"));
  m.setTrigger("Go");
  m.update(kFrame);
  EXPECT_TRUE(m.isInTransition());
  EXPECT_EQ(m.currentStateName(), "A");
  EXPECT_EQ(m.nextState().name, "B");
  // The trigger is used up when the transition starts, not when it completes.
  EXPECT_FALSE(m.getTrigger("Go"));
  // The duration of 0.25 s is ten frames, counted after the update that started the transition:
  // nine leave it running and the tenth ends it.
  step(m, 9);
  EXPECT_TRUE(m.isInTransition());
  m.update(kFrame);
  EXPECT_FALSE(m.isInTransition());
  EXPECT_EQ(m.currentStateName(), "B");
  EXPECT_TRUE(m.nextState().name.empty());
  // B's time has been running since the transition began, so it enters as current state with 0.25
  // s of its 2 s already played.
  EXPECT_NEAR(m.normalizedTime(), 0.25f / 2.0f, 1e-5);
}

TEST(StateMachine, UnknownOrMistypedParametersLogOnceAndChangeNothing) {
  LogSink::clear();
  StateMachine m(controllerOf(kSoldier));
  // Three rounds of the same three mistakes (an unknown name, an int set on a trigger, a trigger
  // set on an int) show that each is logged once and not once per call.
  for (int i = 0; i < 3; ++i) {
    m.setInteger("AnimStat", 2);
    m.setInteger("Attack", 1);
    m.setTrigger("AnimState");
  }
  m.update(kFrame);
  EXPECT_EQ(m.currentStateName(), "Idle");
  EXPECT_FALSE(m.getTrigger("Attack"));
  // Reading an unknown name gives 0, and adds no second message to the one counted below.
  EXPECT_EQ(m.getInteger("AnimStat"), 0);
  EXPECT_EQ(LogSink::count("animator: test.json has no parameter 'AnimStat'"), 1);
  EXPECT_EQ(LogSink::count("animator: parameter 'Attack' of test.json is a trigger, not an int"), 1);
  EXPECT_EQ(LogSink::count("animator: parameter 'AnimState' of test.json is an int, not a trigger"), 1);
}

TEST(StateMachine, IndexFormsMatchTheNamedOnes) {
  StateMachine m(controllerOf(kSoldier));
  const int animState = m.parameterIndex("AnimState");
  const int attack = m.parameterIndex("Attack");
  // Fatal, because the calls below would otherwise go on with -1, the index for an unknown name.
  ASSERT_GE(animState, 0);
  ASSERT_GE(attack, 0);
  EXPECT_EQ(m.parameterIndex("Nope"), -1);
  m.setInteger(animState, 1);
  EXPECT_EQ(m.getInteger("AnimState"), 1);
  m.setInteger(attack, 5);  // wrong type: ignored
  EXPECT_FALSE(m.getTrigger("Attack"));
  m.setTrigger(attack);
  EXPECT_TRUE(m.getTrigger("Attack"));
}

TEST(StateMachine, ResetReturnsToDefaults) {
  StateMachine m(controllerOf(kSoldier));
  m.setInteger("AnimState", 1);
  step(m, 10);
  m.setTrigger("Attack");
  // At this point the machine is in Walk with time on it, AnimState is 1 and Attack is set but
  // unused, so reset has something to undo in each of them.
  m.reset();
  EXPECT_EQ(m.currentStateName(), "Idle");
  EXPECT_EQ(m.normalizedTime(), 0.0f);
  EXPECT_EQ(m.getInteger("AnimState"), 0);
  EXPECT_FALSE(m.getTrigger("Attack"));
}

TEST(StateMachine, WithoutAControllerEverythingIsEmpty) {
  StateMachine m;
  m.update(kFrame);
  m.setInteger("AnimState", 1);
  EXPECT_TRUE(m.currentStateName().empty());
  // The current name is empty, yet the empty name does not match: without a controller there is no
  // state to be in.
  EXPECT_FALSE(m.isName(""));
  EXPECT_EQ(m.normalizedTime(), 0.0f);
  EXPECT_EQ(m.getInteger("AnimState"), 0);
}

}  // namespace
}  // namespace engine::anim
