// References emptied by destroy and unload; scene loading by index, name and asynchronously.
#include <gtest/gtest.h>

#include "platform/engine/base/log.h"
#include "probe.h"

namespace {
using qvtest::Probe;
using qvtest::Trace;

// Checks when references become empty, when a requested scene really replaces the active one, and
// how transforms combine. Each scene test registers builder lambdas with its own World, loads one,
// and steps frames to let deferred work happen. Destroys and load requests made between steps take
// effect only during a later step, so the assertions before and after a step check different
// states. Singleton holds a static reference that lives on across scenes, which shows whether an
// unload empties it.
struct Singleton : engine::Component {
  QV_COMPONENT(Singleton)
 public:
  static engine::Ref<Singleton> instance;
  void start() override {
    if (!instance) instance = this;
  }
};
engine::Ref<Singleton> Singleton::instance;
const engine::MethodTable& Singleton::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

TEST(Refs, EmptyAfterDestroyAndAfterUnloadAndNotFooledBySlotReuse) {
  Trace trace;
  engine::World world({40});
  world.scenes().registerScene(0, {"a", [](engine::Scene& s) { s.createObject("S").addComponent<Singleton>(); }});
  world.scenes().registerScene(1, {"b", [](engine::Scene& s) { s.createObject("S2").addComponent<Singleton>(); }});
  world.scenes().loadNow(0);
  world.step();
  ASSERT_TRUE(Singleton::instance);
  Singleton* first = Singleton::instance.get();
  // Only queues the load. The single step below both swaps the scenes and runs start on the new
  // object, which can claim the reference only if the unload of "S" has already emptied it.
  world.scenes().load(1);
  world.step();
  // The new scene's singleton claimed the empty reference in its start.
  ASSERT_TRUE(Singleton::instance);
  EXPECT_NE(Singleton::instance->gameObject().name, "S");
  (void)first;

  auto& go = world.createObject("x");
  engine::Ref<engine::GameObject> ref(go);
  engine::Ref<Probe> probeRef(go.addComponent<Probe>(trace, "P"));
  world.destroy(go);
  EXPECT_TRUE(ref);  // destroy is deferred to the end of the frame
  world.step();
  EXPECT_FALSE(ref);
  // The component goes with its object, so a reference to either one empties in the same step.
  EXPECT_FALSE(probeRef);
  auto& reuse = world.createObject("y");  // likely takes the freed slot
  // The old reference must not resolve to "y", even if that object now sits where "x" was.
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine::Ref<engine::GameObject>(reuse)->name, "y");
  // The reference is static and would outlive this test's World, so it is emptied while that World
  // still exists.
  Singleton::instance.reset();
}

TEST(Scenes, LoadByNameAndIndexReplacesAndKeepsPersistentObjects) {
  engine::LogSink::setEcho(false);
  Trace trace;
  engine::World world({40});
  world.scenes().registerScene(
      0, {"splash", [&](engine::Scene& s) { s.createObject("A").addComponent<Probe>(trace, "A"); }});
  world.scenes().registerScene(
      1, {"MainMenu", [&](engine::Scene& s) { s.createObject("B").addComponent<Probe>(trace, "B"); }});
  world.scenes().loadNow(0);
  auto& keeper = world.createObject("Keeper");
  keeper.addComponent<Probe>(trace, "K");
  // Must come before the load below: the keeper would otherwise not be marked when the old scene
  // is replaced.
  world.dontDestroyOnLoad(keeper);
  world.step();
  EXPECT_TRUE(world.scenes().load("MainMenu"));
  EXPECT_EQ(world.scenes().active()->name(), "splash");  // completes at the next frame start
  world.step();
  EXPECT_EQ(world.scenes().active()->name(), "MainMenu");
  EXPECT_EQ(world.scenes().active()->buildIndex(), 1);
  EXPECT_EQ(world.find("A"), nullptr);
  EXPECT_NE(world.find("B"), nullptr);
  EXPECT_NE(world.find("Keeper"), nullptr);
  // The new scene became active at the start of the frame just stepped, so no time has yet passed
  // since the load.
  EXPECT_NEAR(world.time().timeSinceLevelLoad(), 0.0, 1e-6);
  // A name or index that was never registered is refused through the return value.
  EXPECT_FALSE(world.scenes().load("Nope"));
  EXPECT_FALSE(world.scenes().load(7));
}

TEST(Scenes, AsyncLoadReportsProgressThenActivates) {
  engine::World world({40, 2});
  world.scenes().registerScene(0, {"menu", [](engine::Scene& s) { s.createObject("M"); }});
  world.scenes().registerScene(2, {"game", [](engine::Scene& s) { s.createObject("G"); }});
  world.scenes().loadNow(0);
  auto op = world.scenes().loadAsync(2);
  std::vector<float> progress;
  // The cap of 4 steps keeps a load that never completes from hanging the test.
  for (int i = 0; i < 4 && !op->isDone; ++i) {
    world.step();
    progress.push_back(op->progress);
  }
  // The comparison also fixes the number of steps: two report partial progress, the third
  // activates the scene and ends the loop. A slower load would add a fourth entry and fail.
  EXPECT_EQ(progress, (std::vector<float>{0.45f, 0.9f, 1.0f}));
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(world.scenes().active()->buildIndex(), 2);
}

TEST(Transforms, HierarchyEulerAndLookAt) {
  engine::World world({40});
  auto& parent = world.createObject("p");
  auto& child = world.createObject("c", &parent);
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setRotation(engine::math::euler(0, 90, 0));
  child.transform().setLocalPosition({0, 0, 1});
  const glm::vec3 wp = child.transform().position();
  // The parent's yaw of 90 turns the child's local +Z offset into world +X, so x is 10 + 1 = 11
  // and z is 0.
  EXPECT_NEAR(wp.x, 11.0f, 1e-5);
  EXPECT_NEAR(wp.z, 0.0f, 1e-5);
  child.transform().setParent(nullptr);  // keeps the world pose
  EXPECT_NEAR(child.transform().position().x, 11.0f, 1e-5);

  struct EulerCase {
    glm::vec3 in;
  };
  for (const EulerCase c : {EulerCase{{10, 20, 30}}, EulerCase{{350, 100, 5}}, EulerCase{{45, 270, 180}}}) {
    // Different angle triples can describe one rotation, for example 350 and -10 degrees, so the
    // round trip is judged by the angle between the two rotations and not by comparing the
    // numbers.
    const glm::vec3 back = engine::math::eulerAngles(engine::math::euler(c.in));
    const glm::quat a = engine::math::euler(c.in);
    const glm::quat b = engine::math::euler(back);
    EXPECT_LT(engine::math::angle(a, b), 0.01f) << c.in.x << "," << c.in.y << "," << c.in.z;
  }
  // Roll first, then pitch, then yaw: pitch 90 looks down, yaw 90 turns right.
  const glm::vec3 down = engine::math::euler(90, 0, 0) * engine::math::kForward;
  EXPECT_NEAR(down.y, -1.0f, 1e-5);
  const glm::vec3 right = engine::math::euler(0, 90, 0) * engine::math::kForward;
  EXPECT_NEAR(right.x, 1.0f, 1e-5);

  auto& eye = world.createObject("eye");
  // The target lies opposite the default forward of +Z, so this covers a half turn.
  eye.transform().lookAt({0, 0, -5});
  EXPECT_NEAR(eye.transform().forward().z, -1.0f, 1e-5);
}

}  // namespace

namespace {

TEST(Scenes, ABuilderThatReportsAnErrorFailsTheLoadVisibly) {
  engine::LogSink::setEcho(false);
  // The sink is static and may hold messages from other tests; clearing it ties the contains check
  // below to this one.
  engine::LogSink::clear();
  engine::World world({40});
  world.scenes().registerScene(0, {"ok", [](engine::Scene& s) { s.createObject("fine"); }});
  world.scenes().registerScene(1, {"MainMenu", [](engine::Scene& s) {
                                     s.createObject("menu");
                                     s.reportError("button 'Canvas/Play': cannot bind Menu.Nope: no such method");
                                   }});
  world.scenes().loadNow(0);
  EXPECT_TRUE(world.scenes().loadError().empty());
  world.scenes().loadNow(1);
  // The load error puts the scene's name and index in front of the builder's own text, and the
  // same full line must reach the log.
  const std::string expected =
      "scene 'MainMenu' (index 1) failed to load: button 'Canvas/Play': cannot bind Menu.Nope: no such method";
  EXPECT_EQ(world.scenes().loadError(), expected);
  EXPECT_TRUE(engine::LogSink::contains(expected));
}

}  // namespace

namespace {

TEST(Scenes, LoadNowFromInsideAFrameWaitsForTheNextFrameStart) {
  engine::LogSink::setEcho(false);
  qvtest::Trace trace;
  engine::World world({40});
  world.scenes().registerScene(0, {"a", [&](engine::Scene& s) {
                                     auto& p = s.createObject("A").addComponent<qvtest::Probe>(trace, "A");
                                     // Swapping scenes right here would destroy the probe whose
                                     // update is still running, so the request has to wait even
                                     // though it is made through loadNow.
                                     p.onUpdate = [](qvtest::Probe& self) { self.world().scenes().loadNow(1); };
                                   }});
  world.scenes().registerScene(1, {"b", [](engine::Scene& s) { s.createObject("B"); }});
  world.scenes().loadNow(0);
  world.step();  // A's update asks for an immediate load in the middle of the frame
  EXPECT_EQ(world.scenes().active()->name(), "a");
  world.step();
  EXPECT_EQ(world.scenes().active()->name(), "b");
}

}  // namespace
