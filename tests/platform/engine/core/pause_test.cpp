// The engine's pause: game time, named calls and timed waits stand still whatever the time scale the
// game sets, unscaled time runs on, and no input reaches the game while it lasts or leaks out after.
#include <gtest/gtest.h>

#include "probe.h"
#include "tests/support/case_name.h"

namespace {
using qvtest::Probe;
using qvtest::Trace;

class Sleeper : public engine::Component {
  QV_COMPONENT(Sleeper)
 public:
  bool woke = false;
  engine::Routine Sleep() {
    co_await engine::waitSeconds(1.0f);
    woke = true;
  }
};

const engine::MethodTable& Sleeper::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

TEST(EnginePause, GameTimeStandsStillAndTheTimeScaleSetMeanwhileTakesEffectAfter) {
  Trace trace;
  engine::World world({40});
  engine::GameObject& go = world.createObject("a");
  auto& probe = go.addComponent<Probe>(trace, "A");
  auto& sleeper = go.addComponent<Sleeper>();
  world.step();
  ASSERT_TRUE(probe.invokeRepeating("Tick", 1.0f, 1.0f));
  sleeper.startRoutine(sleeper.Sleep());
  world.runSeconds(0.5);

  engine::Time& time = world.time();
  time.setPaused(true);
  const double gameTime = time.timeAsDouble();
  const double unscaled = time.unscaledTimeAsDouble();
  world.step();
  time.setTimeScale(0.5f);  // the game's own setting, e.g. a revive, while the pause lasts
  world.runSeconds(3.0);
  EXPECT_EQ(time.timeAsDouble(), gameTime);
  EXPECT_EQ(time.deltaTime(), 0.0f);
  EXPECT_EQ(time.smoothDeltaTime(), 0.0f);
  EXPECT_FALSE(time.running());
  EXPECT_FLOAT_EQ(time.timeScale(), 0.5f);  // kept, not overwritten by the pause
  EXPECT_NEAR(time.unscaledTimeAsDouble() - unscaled, 3.025, 1e-6);
  EXPECT_EQ(probe.ticks, 0);
  EXPECT_FALSE(sleeper.woke);

  time.setPaused(false);
  world.step();
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.0125f);  // at the scale set under the pause
  world.runSeconds(1.0);
  EXPECT_EQ(probe.ticks, 1);  // 0.5 s before the pause + 0.5 s of game time after it
  EXPECT_TRUE(sleeper.woke);
}

// Whatever is fed before or during the pause, the game sees no key down and no edge while it lasts,
// nothing left over in the frame after it, and a fresh press once the key has been let go.
struct KeyCase {
  const char* name;
  bool heldBefore;     // down when the pause starts
  bool pressDuring;    // goes down while paused
  bool tapDuring;      // tapped while paused
  bool releaseDuring;  // let go while paused
};

class PausedInput : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PausedInput, NothingFedUnderThePauseReachesTheGame) {
  const KeyCase& c = GetParam();
  engine::World world({40});
  engine::Input& in = world.input();
  in.setAxis("Mouse X", 3.0f);
  if (c.heldBefore) in.setKey("Mouse0", true);
  world.step();
  world.time().setPaused(true);
  world.step();
  EXPECT_FALSE(in.getKey("Mouse0"));
  EXPECT_FALSE(in.getKeyUp("Mouse0"));  // no release edge made up by the pause
  EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
  if (c.pressDuring) in.setKey("Mouse0", true);
  if (c.tapDuring) in.tapKey("Mouse0");
  if (c.releaseDuring) in.setKey("Mouse0", false);
  for (int i = 0; i < 3; ++i) {
    world.step();
    EXPECT_FALSE(in.getKey("Mouse0"));
    EXPECT_FALSE(in.getKeyDown("Mouse0"));
  }
  world.time().setPaused(false);
  world.step();
  EXPECT_FALSE(in.getKey("Mouse0"));
  EXPECT_FALSE(in.getKeyDown("Mouse0"));
  EXPECT_EQ(in.getAxis("Mouse X"), 3.0f);  // axes come back as the feeder left them
  in.setKey("Mouse0", false);
  world.step();
  in.setKey("Mouse0", true);
  world.step();
  EXPECT_TRUE(in.getKeyDown("Mouse0"));
}

INSTANTIATE_TEST_SUITE_P(Keys, PausedInput,
                         ::testing::Values(KeyCase{"held_through", true, false, false, false},
                                           KeyCase{"pressed_during", false, true, false, false},
                                           KeyCase{"tapped_during", false, false, true, false},
                                           KeyCase{"held_then_released_during", true, false, false, true},
                                           KeyCase{"never_touched", false, false, false, false}),
                         qvtest::CaseName());

}  // namespace
