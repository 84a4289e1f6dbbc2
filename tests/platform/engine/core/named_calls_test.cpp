// Named calls: timing on game time, time scale, cancellation, and dying with their owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/base/log.h"
#include "probe.h"

namespace {
using qvtest::Probe;
using qvtest::Trace;

// One time scale and the wait it should cause. At scale 2 a second of game time passes in half an
// unscaled second, so 0.5 is expected; a negative value means that the call must never fire.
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
  // Set before the call is scheduled, so the whole delay runs under the tested scale.
  world.time().setTimeScale(GetParam().scale);
  ASSERT_TRUE(p.invoke("Tick", 1.0f));
  const double started = world.time().unscaledTimeAsDouble();
  // The limit on steps ends the loop at scale 0, where game time stands still and the tick never
  // comes.
  for (int i = 0; i < 400 && p.ticks == 0; ++i) world.step();
  if (GetParam().secondsUntilFirst < 0) {
    EXPECT_EQ(p.ticks, 0);
    // Frozen time holds the call back but does not drop it.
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
  // Calls fall due at 1, 2 and 3 seconds, and the one due right at the end of the run is included,
  // which gives 3 ticks.
  world.runSeconds(3.0);
  EXPECT_EQ(p.ticks, 3);
  world.time().setTimeScale(0.0f);
  // The five frozen seconds bring no ticks and are not made up for later: the two seconds after
  // them add just 2, for a total of 5.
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
  // After one second both probes have ticked twice, at 0.5 and 1.0. Another second takes q to 4
  // while p stays at 2, so cancelling by name reaches only the component it is called on.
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
  // Filled in by the scene builder when loadNow runs. It must not be used once the second scene
  // has replaced the first.
  Probe* inScene = nullptr;
  world.scenes().registerScene(
      0, {"first", [&](engine::Scene& s) { inScene = &s.createObject("x").addComponent<Probe>(trace, "S"); }});
  world.scenes().registerScene(1, {"second", [](engine::Scene& s) { s.createObject("y"); }});
  world.scenes().loadNow(0);
  auto& kept = world.createObject("k");
  // Lets this object outlive the scene change, so its call can still fire after load(1).
  world.dontDestroyOnLoad(kept);
  auto& keptProbe = kept.addComponent<Probe>(trace, "K");
  auto& doomed = world.createObject("d", nullptr);
  auto& doomedProbe = doomed.addComponent<Probe>(trace, "D");
  world.step();
  inScene->invoke("Tick", 1.0f);
  doomedProbe.invoke("Tick", 1.0f);
  keptProbe.invoke("Tick", 1.0f);
  // Both the destroy and the scene load come before the calls are due at one second, so two of the
  // three pending calls lose their owner first.
  world.destroy(doomed);
  world.scenes().load(1);
  world.runSeconds(2.0);
  // Nothing may be left behind: the calls of the two dead owners are dropped, and the third has
  // fired.
  EXPECT_EQ(world.scheduler().pendingCount(), 0u);
  EXPECT_EQ(keptProbe.ticks, 1);
  // The trace holds lifecycle entries too, so only the ticks are picked out. A tick from S or D
  // would show up here.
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
  // The call falls due after half a second, while the object is inactive. It is held rather than
  // dropped, fires on the first step after activation, and being a single call leaves nothing
  // pending.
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
  // The argument is stored with the binding and passed on each invoke, which is why the trace
  // reads "A.Set7".
  EXPECT_TRUE(click.bind(p, "Set", 7).ok);
  EXPECT_TRUE(click.bind(p, "Tick").ok);
  const engine::Status bad = click.bind(p, "Nope");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.message, "cannot bind Probe.Nope: no such method");
  // The argument type is checked at bind time: Set does not take a string, so the binding is
  // refused at once instead of failing on invoke.
  EXPECT_FALSE(click.bind(p, "Set", std::string("x")).ok);
  int code = 0;
  click.addListener([&] { ++code; });
  click.invoke();
  // Bound methods run in the order they were bound, Set before Tick, and the refused bindings have
  // added nothing.
  EXPECT_EQ(trace.back(), "A.Tick");
  EXPECT_EQ(trace[trace.size() - 2], "A.Set7");
  EXPECT_EQ(code, 1);
  // The event still holds its bindings to p when the object goes, so it has to notice by itself
  // that the target no longer exists.
  world.destroy(p.gameObject());
  world.step();
  click.invoke();  // the bound target is gone: only the code listener runs
  EXPECT_EQ(code, 2);
}

// A component with three schedulable methods that records which ran, at what game time.
struct Caller : engine::Component {
  QV_COMPONENT(Caller)
 public:
  std::vector<std::pair<char, double>> runs;
  // Records game time, so the test can check the order in which calls came due.
  void A() { runs.emplace_back('A', world().time().timeAsDouble()); }
  void B() { runs.emplace_back('B', world().time().timeAsDouble()); }
  void C() { runs.emplace_back('C', world().time().timeAsDouble()); }
};
const engine::MethodTable& Caller::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("A", &Caller::A)
                                           .method("B", &Caller::B)
                                           .method("C", &Caller::C);
  return t;
}

TEST(NamedCalls, CancelByNameAmongTenThousandOnOneComponent) {
  engine::World world({40});
  auto& c = world.createObject("a").addComponent<Caller>();
  auto& other = world.createObject("b").addComponent<Caller>();
  world.step();
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 10000; ++i) {
    // 7 leaves remainder 1 when divided by 3, so this cycles through A, B and C: 3334 calls for A
    // and 3333 each for B and C.
    const int which = (i * 7) % 3;
    // 37 shares no factor with 5000, so each of the 5000 steps is hit twice, in a jumbled order.
    // The delays run from 0.05 to 5.049 s.
    const float delay = 0.05f + 0.001f * static_cast<float>((i * 37) % 5000);  // scattered over 5 s
    ASSERT_TRUE(c.invoke(std::string(1, char('A' + which)), delay));
    ++counts[which];
  }
  other.invoke("B", 1.0f);
  c.cancelInvoke("B");
  c.cancelInvoke("B");  // nothing left: a no-op
  EXPECT_FALSE(c.isInvoking("B"));
  EXPECT_TRUE(c.isInvoking("A"));
  EXPECT_TRUE(c.isInvoking("C"));
  EXPECT_TRUE(other.isInvoking("B"));  // the same name on another component is untouched
  // The calls left for A and C plus the single B on the other component: 3334 + 3333 + 1 = 6668.
  const size_t expected = static_cast<size_t>(counts[0] + counts[2]) + 1;
  EXPECT_EQ(world.scheduler().pendingCount(), expected);

  // Six seconds is longer than the largest delay, so every call that was not cancelled must have
  // run by then.
  world.runSeconds(6.0);
  int ran[3] = {0, 0, 0};
  double last = 0.0;
  bool ordered = true;
  for (const auto& [name, at] : c.runs) {
    ++ran[name - 'A'];
    // The calls were scheduled out of time order, so times that never go back show that they fire
    // by due time and not in the order they were added.
    ordered = ordered && at >= last;
    last = at;
  }
  EXPECT_EQ(ran[0], counts[0]);
  EXPECT_EQ(ran[1], 0);
  EXPECT_EQ(ran[2], counts[2]);
  EXPECT_TRUE(ordered);
  EXPECT_EQ(other.runs.size(), 1u);
  EXPECT_FALSE(c.isInvoking());
  // Checks the queue itself and not just the live calls, so entries of cancelled calls must be
  // gone as well.
  EXPECT_EQ(world.scheduler().queuedCount(), 0u);
}

TEST(NamedCalls, CancelledCallsDoNotPileUp) {
  engine::World world({40});
  auto& c = world.createObject("a").addComponent<Caller>();
  world.step();
  // Ten live calls far in the future must survive while the cancelled ones around them are cleared
  // away.
  for (int i = 0; i < 10; ++i) c.invoke("A", 100.0f);
  size_t most = 0;
  for (int i = 0; i < 100000; ++i) {
    c.invoke("B", 50.0f);
    c.cancelInvoke("B");
    // No step runs in this loop, so nothing falls due. The queue can stay short only if scheduling
    // or cancelling drops dead entries along the way.
    most = std::max(most, world.scheduler().queuedCount());
  }
  EXPECT_EQ(world.scheduler().pendingCount(), 10u);
  EXPECT_LT(most, 2100u);  // bounded by the drop threshold, not by the 100,000 cancelled
  EXPECT_TRUE(c.isInvoking("A"));
  EXPECT_FALSE(c.isInvoking("B"));
}

TEST(NamedCalls, CallsHeldOnAnInactiveObjectCanBeCancelled) {
  engine::World world({40});
  auto& go = world.createObject("a");
  auto& c = go.addComponent<Caller>();
  world.step();
  // Even numbers schedule A and odd ones B, 250 of each, all with the same delay.
  for (int i = 0; i < 500; ++i) c.invoke(i % 2 == 0 ? "A" : "B", 0.1f);
  go.setActive(false);
  world.runSeconds(0.5);  // all come due and are held
  EXPECT_TRUE(c.isInvoking("A"));
  c.cancelInvoke("A");
  EXPECT_FALSE(c.isInvoking("A"));
  // Held calls still count as pending and can be cancelled by name: the 250 for A go, the 250 for
  // B stay.
  EXPECT_EQ(world.scheduler().pendingCount(), 250u);
  go.setActive(true);
  // A single step releases everything that was held, so all 250 calls run in the same frame.
  world.step();
  EXPECT_EQ(c.runs.size(), 250u);
  for (const auto& run : c.runs) EXPECT_EQ(run.first, 'B');
  EXPECT_FALSE(c.isInvoking());
}

}  // namespace
