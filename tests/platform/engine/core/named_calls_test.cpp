// Named calls: timing on game time, time scale, cancellation, and dying with their owner.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "probe.h"

namespace {
using qvtest::Probe;
using qvtest::Trace;

struct ScaleCase {
  float scale;
  double secondsUntilFirst;  // unscaled seconds until an invoke(…, 1 s) fires
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "scale " << c.scale; }

class InvokeUnderTimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(InvokeUnderTimeScale, FiresAfterGameTimeNotWallTime) {
  Trace trace;
  engine::World world({40});
  auto& p = world.createObject("a").addComponent<Probe>(trace, "A");
  world.step();
  world.time().setTimeScale(GetParam().scale);
  ASSERT_TRUE(p.invoke("Tick", 1.0f));
  const double started = world.time().unscaledTimeAsDouble();
  for (int i = 0; i < 400 && p.ticks == 0; ++i) world.step();
  if (GetParam().secondsUntilFirst < 0) {
    EXPECT_EQ(p.ticks, 0);
    EXPECT_TRUE(p.isInvoking("Tick"));
  } else {
    EXPECT_EQ(p.ticks, 1);
    EXPECT_NEAR(world.time().unscaledTimeAsDouble() - started, GetParam().secondsUntilFirst, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, InvokeUnderTimeScale,
                         ::testing::Values(ScaleCase{1.0f, 1.0}, ScaleCase{2.0f, 0.5}, ScaleCase{0.0f, -1.0}));

TEST(NamedCalls, RepeatingKeepsItsRhythmAndStopsWhileTimeIsFrozen) {
  Trace trace;
  engine::World world({40});
  auto& p = world.createObject("a").addComponent<Probe>(trace, "A");
  world.step();
  p.invokeRepeating("Tick", 1.0f, 1.0f);
  world.runSeconds(3.0);
  EXPECT_EQ(p.ticks, 3);
  world.time().setTimeScale(0.0f);
  world.runSeconds(5.0);
  EXPECT_EQ(p.ticks, 3);
  world.time().setTimeScale(1.0f);
  world.runSeconds(2.0);
  EXPECT_EQ(p.ticks, 5);
}

TEST(NamedCalls, CancelByNameLeavesOthersAndUnknownNamesFailLoudly) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  Trace trace;
  engine::World world({40});
  auto& p = world.createObject("a").addComponent<Probe>(trace, "A");
  auto& q = world.createObject("b").addComponent<Probe>(trace, "B");
  world.step();
  p.invokeRepeating("Tick", 0.5f, 0.5f);
  q.invokeRepeating("Tick", 0.5f, 0.5f);
  world.runSeconds(1.0);
  p.cancelInvoke("Tick");
  EXPECT_FALSE(p.isInvoking("Tick"));
  world.runSeconds(1.0);
  EXPECT_EQ(p.ticks, 2);
  EXPECT_EQ(q.ticks, 4);

  EXPECT_FALSE(p.invoke("NoSuchMethod", 1.0f));
  EXPECT_FALSE(p.invoke("Set", 1.0f));  // takes an argument: not schedulable
  EXPECT_TRUE(engine::LogSink::contains("invoke: Probe has no method 'NoSuchMethod' that takes no argument"));
}

TEST(NamedCalls, DroppedWithTheComponentAndWithTheScene) {
  Trace trace;
  engine::World world({40});
  Probe* inScene = nullptr;
  world.scenes().registerScene(
      0, {"first", [&](engine::Scene& s) { inScene = &s.createObject("x").addComponent<Probe>(trace, "S"); }});
  world.scenes().registerScene(1, {"second", [](engine::Scene& s) { s.createObject("y"); }});
  world.scenes().loadNow(0);
  auto& kept = world.createObject("k");
  world.dontDestroyOnLoad(kept);
  auto& keptProbe = kept.addComponent<Probe>(trace, "K");
  auto& doomed = world.createObject("d", nullptr);
  auto& doomedProbe = doomed.addComponent<Probe>(trace, "D");
  world.step();
  inScene->invoke("Tick", 1.0f);
  doomedProbe.invoke("Tick", 1.0f);
  keptProbe.invoke("Tick", 1.0f);
  world.destroy(doomed);
  world.scenes().load(1);
  world.runSeconds(2.0);
  EXPECT_EQ(world.scheduler().pendingCount(), 0u);
  EXPECT_EQ(keptProbe.ticks, 1);
  const Trace ticks = [&] {
    Trace out;
    for (const auto& s : trace)
      if (s.find(".Tick") != std::string::npos) out.push_back(s);
    return out;
  }();
  EXPECT_EQ(ticks, Trace{"K.Tick"});
}

TEST(NamedCalls, HeldWhileTheObjectIsInactiveThenFired) {
  Trace trace;
  engine::World world({40});
  auto& go = world.createObject("a");
  auto& p = go.addComponent<Probe>(trace, "A");
  world.step();
  p.invoke("Tick", 0.5f);
  go.setActive(false);
  world.runSeconds(1.0);
  EXPECT_EQ(p.ticks, 0);
  go.setActive(true);
  world.step();
  EXPECT_EQ(p.ticks, 1);
  EXPECT_FALSE(p.isInvoking());
}

TEST(NamedCalls, BoundEventsResolveOnceAndRejectUnknownMethods) {
  Trace trace;
  engine::World world({40});
  auto& p = world.createObject("a").addComponent<Probe>(trace, "A");
  engine::Event click;
  EXPECT_TRUE(click.bind(p, "Set", 7).ok);
  EXPECT_TRUE(click.bind(p, "Tick").ok);
  const engine::Status bad = click.bind(p, "Nope");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.message, "cannot bind Probe.Nope: no such method");
  EXPECT_FALSE(click.bind(p, "Set", std::string("x")).ok);
  int code = 0;
  click.addListener([&] { ++code; });
  click.invoke();
  EXPECT_EQ(trace.back(), "A.Tick");
  EXPECT_EQ(trace[trace.size() - 2], "A.Set7");
  EXPECT_EQ(code, 1);
  world.destroy(p.gameObject());
  world.step();
  click.invoke();  // the bound target is gone: only the code listener runs
  EXPECT_EQ(code, 2);
}

}  // namespace
