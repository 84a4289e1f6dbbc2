// Timed routines: waits on game time, nesting, stop by name, owner death and deactivation.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "probe.h"

namespace {
using qvtest::Probe;
using qvtest::Trace;

class Waiter : public engine::Component {
  QV_COMPONENT(Waiter)
 public:
  std::vector<double> marks;
  bool finished = false;
  float waitFor = 2.0f;

  engine::Routine WaitTwice() {
    marks.push_back(world().time().timeAsDouble());
    co_await engine::waitSeconds(waitFor);
    marks.push_back(world().time().timeAsDouble());
    co_await engine::waitSeconds(waitFor);
    marks.push_back(world().time().timeAsDouble());
    finished = true;
  }
  engine::Routine Inner() {
    co_await engine::waitSeconds(1.0f);
    marks.push_back(world().time().timeAsDouble());
  }
  engine::Routine Outer() {
    co_await Inner();
    co_await engine::nextFrame();
    marks.push_back(world().time().timeAsDouble());
    finished = true;
  }
  engine::Routine Quick() {
    marks.push_back(world().time().timeAsDouble());
    co_return;
  }
  engine::Routine Middle() {
    co_await Quick();
    co_await Inner();
  }
  engine::Routine Deep() {
    co_await Middle();
    co_await Quick();
    finished = true;
  }
  engine::Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      marks.push_back(static_cast<double>(world().time().frameCount()));
      co_await engine::nextFrame();
    }
    finished = true;
  }
  engine::Routine GameFrames(int n) {
    for (int i = 0; i < n; ++i) {
      marks.push_back(static_cast<double>(world().time().frameCount()));
      co_await engine::nextGameFrame();
    }
    finished = true;
  }
};

const engine::MethodTable& Waiter::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).routine("WaitTwice", &Waiter::WaitTwice);
  return t;
}

TEST(Routines, SecondWaitsLastWhatWasAskedOnGameTime) {
  engine::World world({40});
  auto& w = world.createObject("a").addComponent<Waiter>();
  world.step();
  w.startRoutine("WaitTwice");
  world.runSeconds(1.0);
  world.time().setTimeScale(0.0f);
  world.runSeconds(3.0);  // frozen: no progress
  world.time().setTimeScale(1.0f);
  world.runSeconds(4.0);
  ASSERT_EQ(w.marks.size(), 3u);
  EXPECT_TRUE(w.finished);
  EXPECT_NEAR(w.marks[1] - w.marks[0], 2.0, 1e-6);
  EXPECT_NEAR(w.marks[2] - w.marks[1], 2.0, 1e-6);
}

TEST(Routines, NestedRoutineAndFrameWaits) {
  engine::World world({40});
  auto& w = world.createObject("a").addComponent<Waiter>();
  world.step();
  const double t0 = world.time().timeAsDouble();
  w.startRoutine(w.Outer(), "Outer");
  world.runSeconds(1.2);
  ASSERT_EQ(w.marks.size(), 2u);
  EXPECT_NEAR(w.marks[0] - t0, 1.0, 1e-6);
  EXPECT_NEAR(w.marks[1] - w.marks[0], 0.025, 1e-6);  // one frame later at 40 fps
  EXPECT_TRUE(w.finished);

  Waiter& f = world.createObject("b").addComponent<Waiter>();
  const auto frame0 = static_cast<double>(world.time().frameCount());
  f.startRoutine(f.Frames(3), "Frames");  // runs at once up to its first wait
  world.time().setTimeScale(0.0f);        // frame waits go on while time is frozen
  world.runFrames(3);
  EXPECT_EQ(f.marks, (std::vector<double>{frame0, frame0 + 1, frame0 + 2}));
  EXPECT_TRUE(f.finished);
}

TEST(Routines, NestedRoutinesRunAsPartOfTheirCallerAndEndWithIt) {
  engine::World world({40});
  auto& w = world.createObject("a").addComponent<Waiter>();
  world.step();
  const double t0 = world.time().timeAsDouble();
  // Two levels of nesting; a nested routine without a wait goes on in the same step.
  const engine::RoutineHandle deep = w.startRoutine(w.Deep(), "Deep");
  EXPECT_EQ(w.marks, (std::vector<double>{t0}));
  EXPECT_TRUE(deep.running());
  EXPECT_EQ(world.routines().activeCount(), 1u);  // the nested ones run on their caller's record
  world.runSeconds(1.1);
  ASSERT_EQ(w.marks.size(), 3u);
  EXPECT_NEAR(w.marks[1] - t0, 1.0, 1e-6);
  EXPECT_EQ(w.marks[2], w.marks[1]);  // the caller resumed in the frame its nested routine ended
  EXPECT_TRUE(w.finished);
  EXPECT_TRUE(deep.finished());

  // Stopping the caller, by name or by deactivating its object, also ends what it is waiting for.
  for (const bool byName : {true, false}) {
    w.marks.clear();
    w.finished = false;
    const engine::RoutineHandle h = w.startRoutine(w.Deep(), "Deep");
    world.runSeconds(0.5);
    if (byName) {
      w.stopRoutine("Deep");
    } else {
      w.gameObject().setActive(false);
      w.gameObject().setActive(true);
    }
    EXPECT_TRUE(h.finished());
    world.runSeconds(2.0);
    EXPECT_EQ(w.marks.size(), 1u) << (byName ? "stopped by name" : "deactivated");
    EXPECT_FALSE(w.finished);
    EXPECT_EQ(world.routines().activeCount(), 0u);
  }
}

TEST(Routines, GameFrameWaitsHoldWhileTimeIsFrozen) {
  engine::World world({40});
  auto& w = world.createObject("a").addComponent<Waiter>();
  world.step();
  const auto frame0 = static_cast<double>(world.time().frameCount());
  w.startRoutine(w.GameFrames(3), "GameFrames");
  world.runFrames(1);
  world.time().setTimeScale(0.0f);
  world.runFrames(5);  // frozen: no game frame passes
  EXPECT_EQ(w.marks, (std::vector<double>{frame0, frame0 + 1}));
  world.time().setTimeScale(1.0f);
  world.runFrames(2);
  EXPECT_EQ(w.marks, (std::vector<double>{frame0, frame0 + 1, frame0 + 7}));
  EXPECT_TRUE(w.finished);
}

TEST(Routines, StopByNameDeactivationAndDestroyEndThem) {
  engine::World world({40});
  auto& w = world.createObject("a").addComponent<Waiter>();
  world.step();
  auto h = w.startRoutine("WaitTwice");
  EXPECT_TRUE(h.running());
  w.stopRoutine("WaitTwice");
  EXPECT_TRUE(h.finished());
  world.runSeconds(5.0);
  EXPECT_EQ(w.marks.size(), 1u);

  auto h2 = w.startRoutine("WaitTwice");
  w.gameObject().setActive(false);
  EXPECT_TRUE(h2.finished());
  w.gameObject().setActive(true);
  world.runSeconds(5.0);
  EXPECT_EQ(w.marks.size(), 2u);  // only the start mark of the second run

  auto h3 = w.startRoutine("WaitTwice");
  world.destroy(w.gameObject());
  world.step();
  EXPECT_TRUE(h3.finished());
  EXPECT_EQ(world.routines().activeCount(), 0u);
}

TEST(Routines, ResumingAFinishedRoutineFailsClearlyAndRestartIsNotSupported) {
  engine::LogSink::setEcho(false);
  engine::World world({40});
  auto& w = world.createObject("a").addComponent<Waiter>();
  w.waitFor = 0.0f;
  world.step();
  auto h = w.startRoutine("WaitTwice");
  world.runFrames(2);
  ASSERT_TRUE(w.finished);
  const engine::Status s = h.resume();
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.message.find("finished"), std::string::npos);
  EXPECT_NE(h.restart().message.find("not supported"), std::string::npos);

  // A waiting routine can be stepped by hand, past its wait.
  w.waitFor = 100.0f;
  w.finished = false;
  w.marks.clear();
  auto h2 = w.startRoutine("WaitTwice");
  EXPECT_TRUE(h2.resume().ok);
  EXPECT_EQ(w.marks.size(), 2u);
}

TEST(Routines, StartOnInactiveObjectFails) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::World world({40});
  auto& go = world.createObject("sleeper");
  auto& w = go.addComponent<Waiter>();
  go.setActive(false);
  EXPECT_FALSE(w.startRoutine("WaitTwice").valid());
  EXPECT_TRUE(engine::LogSink::contains("startRoutine: 'WaitTwice' could not start because 'sleeper' is inactive"));
}

}  // namespace

namespace {

class ZeroWaiter : public engine::Component {
  QV_COMPONENT(ZeroWaiter)
 public:
  int laps = 0;
  engine::Routine Loop() {
    for (;;) {
      ++laps;
      co_await engine::waitSeconds(0.0f);
    }
  }
};
const engine::MethodTable& ZeroWaiter::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// Waits of many lengths, some queued in order and some out of it, all due within one long frame (a frame
// steps at most 0.25 s): they resume by wake time, and those that wake together in the order they began.
class Timed : public engine::Component {
  QV_COMPONENT(Timed)
 public:
  std::vector<std::string> log;
  engine::Routine Wait(float seconds, std::string name) {
    co_await engine::waitSeconds(seconds);
    log.push_back(name);
  }
};
const engine::MethodTable& Timed::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

TEST(Routines, SecondWaitsResumeByWakeTimeThenByTheOrderTheyBegan) {
  engine::World world({40});
  auto& t = world.createObject("t").addComponent<Timed>();
  world.step();
  const std::vector<std::pair<float, std::string>> waits = {{0.15f, "a"}, {0.05f, "b"},   {0.15f, "c"}, {0.1f, "d"},
                                                            {0.05f, "e"}, {0.2f, "f"},    {0.0f, "g"},  {0.2f, "h"},
                                                            {0.1f, "i"},  {3.0f, "late"}, {0.2f, "j"}};
  for (const auto& [seconds, name] : waits) t.startRoutine(t.Wait(seconds, name), name);
  world.step(0.25);
  EXPECT_EQ(t.log, (std::vector<std::string>{"g", "b", "e", "d", "i", "a", "c", "f", "h", "j"}));
  world.runSeconds(2.0);
  EXPECT_EQ(t.log.size(), 10u);
  world.runSeconds(1.0);
  EXPECT_EQ(t.log.back(), "late");
}

TEST(Routines, AZeroSecondWaitInALoopResumesOncePerFrameAndNeverSpins) {
  engine::World world({40});
  auto& z = world.createObject("z").addComponent<ZeroWaiter>();
  z.startRoutine(z.Loop(), "Loop");
  world.runFrames(5);
  EXPECT_EQ(z.laps, 6);  // the first lap runs at start, then one per frame
}

// Routines started from update (before the routine phase) with different waits, and routines waiting
// on them: each line is "<name>@<frame>" in the order they resumed.
class Sequencer : public engine::Component {
  QV_COMPONENT(Sequencer)
 public:
  std::vector<std::string> log;
  int startAtFrame = -1;
  void update() override {
    if (static_cast<int>(world().time().frameCount()) != startAtFrame) return;
    startRoutine(Zero("zero-a"), "zero-a");
    const engine::RoutineHandle frame = startRoutine(Frame("frame"), "frame");
    startRoutine(WaitFor(frame, "after-frame"), "after-frame");
    const engine::RoutineHandle zero = startRoutine(Zero("zero-b"), "zero-b");
    startRoutine(WaitFor(zero, "after-zero-b"), "after-zero-b");
    startRoutine(Nested("nested"), "nested");
  }
  void mark(const std::string& name) { log.push_back(name + "@" + std::to_string(world().time().frameCount())); }
  engine::Routine Early() {
    co_await engine::waitSeconds(0.09f);  // started earlier, first due in the frame of the zero waits
    mark("early");
  }
  engine::Routine Zero(std::string name) {
    co_await engine::waitSeconds(0.0f);
    mark(name);
  }
  engine::Routine Frame(std::string name) {
    co_await engine::nextFrame();
    mark(name);
  }
  engine::Routine WaitFor(engine::RoutineHandle target, std::string name) {
    co_await target;
    mark(name);
  }
  engine::Routine Nested(std::string name) {
    co_await Zero(name + "-inner");
    mark(name);
  }
};
const engine::MethodTable& Sequencer::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

TEST(Routines, WaitersResumeInTheFrameTheirTargetEndsAndZeroWaitsKeepWakeOrder) {
  engine::World world({40});
  auto& s = world.createObject("s").addComponent<Sequencer>();
  world.step();                        // frame 1: started
  s.startRoutine(s.Early(), "early");  // wakes at 0.115 s: frame 5 (0.125 s) at 40 fps
  s.startAtFrame = 5;
  world.runFrames(7);
  const std::vector<std::string> expected = {
      "early@5",  // its wake time is earlier than the zero waits begun in frame 5
      "zero-a@5",       "zero-b@5",      "after-zero-b@5",  // a waiter resumes as soon as its target ends
      "nested-inner@5", "nested@5",                         // the outer routine resumes in the same frame
      "frame@6",        "after-frame@6",
  };
  EXPECT_EQ(s.log, expected);
}

}  // namespace
