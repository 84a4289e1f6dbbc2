// Lifecycle order of components: creation, activation, enabling, start, frames, destruction.
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/base/log.h"
#include "probe.h"

namespace {
using qvtest::Probe;
using qvtest::Trace;

// One scenario: run drives a fresh world while its probes append to the trace, and expected is the
// complete sequence, so an extra call fails as surely as a missing one. The name becomes part of
// the test name, for which GoogleTest accepts only letters, digits and underscores, and each must
// be unique.
struct LifecycleCase {
  const char* name;
  std::function<void(engine::World&, Trace&)> run;
  Trace expected;
};

// CTest lists parameterised cases by their printed parameter; print the case's name.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own, as everything comes from the parameter. The plain TEST(Lifecycle,
// ...) cases below do not derive from this class, so members added here would not reach them.
class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallbackOrder) {
  engine::LogSink::setEcho(false);
  // Declared before the world so that it is destroyed after it: the probes write into this trace
  // for as long as they live.
  Trace trace;
  engine::World world({40});
  GetParam().run(world, trace);
  // Compared while the world still exists, so nothing that its teardown might call is part of the
  // expected orders.
  EXPECT_EQ(trace, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Lifecycle,
    ::testing::Values(
        LifecycleCase{"AddedToActiveObject",
                      [](engine::World& w, Trace& tr) {
                        auto& go = w.createObject("a");
                        go.addComponent<Probe>(tr, "A");
                        // Two steps show that start runs once, ahead of the first update, and is
                        // not repeated in the second frame.
                        w.step();
                        w.step();
                      },
                      {"A.awake", "A.onEnable", "A.start", "A.update", "A.lateUpdate", "A.update", "A.lateUpdate"}},
        LifecycleCase{"CreatedInactiveThenActivated",
                      [](engine::World& w, Trace& tr) {
                        auto& go = w.createObject("a");
                        // Switched off before the probe is added, so that the probe never sees an
                        // active object. The step below leaves no trace, and even awake waits for
                        // the activation.
                        go.setActive(false);
                        go.addComponent<Probe>(tr, "A");
                        w.step();
                        // Markers pushed by the test split the trace into phases, so the expected
                        // list shows on which side of an action a callback fell.
                        tr.push_back("--activate");
                        go.setActive(true);
                        w.step();
                      },
                      {"--activate", "A.awake", "A.onEnable", "A.start", "A.update", "A.lateUpdate"}},
        LifecycleCase{
            "DisabledBeforeStart",
            [](engine::World& w, Trace& tr) {
              auto& go = w.createObject("a");
              auto& p = go.addComponent<Probe>(tr, "A");
              // Comes before the first step, yet onEnable is already in the trace: awake and
              // onEnable do not wait for a frame, while start does. Enabling the probe later
              // brings onEnable again and the overdue start, but no second awake.
              p.setEnabled(false);
              w.step();
              tr.push_back("--enable");
              p.setEnabled(true);
              w.step();
            },
            {"A.awake", "A.onEnable", "A.onDisable", "--enable", "A.onEnable", "A.start", "A.update", "A.lateUpdate"}},
        LifecycleCase{"DestroyedDuringItsOwnFrame",
                      [](engine::World& w, Trace& tr) {
                        auto& go = w.createObject("a");
                        auto& p = go.addComponent<Probe>(tr, "A");
                        // The running update finishes, but lateUpdate of the same frame is already
                        // skipped. The second step shows that no callback follows onDestroy.
                        p.onUpdate = [&w](Probe& self) { w.destroy(self.gameObject()); };
                        w.step();
                        w.step();
                      },
                      {"A.awake", "A.onEnable", "A.start", "A.update", "A.onDisable", "A.onDestroy"}},
        LifecycleCase{"InstantiatedDuringAnothersFrame",
                      [](engine::World& w, Trace& tr) {
                        auto& go = w.createObject("a");
                        auto& p = go.addComponent<Probe>(tr, "A");
                        engine::Prefab prefab{"B", [&tr](engine::GameObject& b) { b.addComponent<Probe>(tr, "B"); }};
                        p.onUpdate = [&w, prefab](Probe& self) {
                          // Limits this to the first frame; without the check every update of A
                          // would make another B.
                          if (self.world().time().frameCount() == 1) w.instantiate(prefab, {}, engine::math::kIdentity);
                        };
                        // B awakes inside A's update, before A.lateUpdate, but gets neither start
                        // nor lateUpdate in that frame. In the second step B.start comes before
                        // A.update: pending starts run ahead of all updates.
                        w.step();
                        w.step();
                      },
                      {"A.awake", "A.onEnable", "A.start", "A.update", "B.awake", "B.onEnable", "A.lateUpdate",
                       "B.start", "A.update", "B.update", "A.lateUpdate", "B.lateUpdate"}},
        LifecycleCase{"DeactivatedParentSilencesChildren",
                      [](engine::World& w, Trace& tr) {
                        auto& parent = w.createObject("p");
                        auto& child = w.createObject("c", &parent);
                        child.addComponent<Probe>(tr, "C");
                        w.step();
                        tr.push_back("--off");
                        // The child is silenced through its parent without a change to its own
                        // flag. When the parent returns, the child gets onEnable but no second
                        // start, since it had already started.
                        parent.setActive(false);
                        w.step();
                        tr.push_back("--on");
                        parent.setActive(true);
                        w.step();
                      },
                      {"C.awake", "C.onEnable", "C.start", "C.update", "C.lateUpdate", "--off", "C.onDisable", "--on",
                       "C.onEnable", "C.update", "C.lateUpdate"}},
        LifecycleCase{"BuildWakesAfterFieldsAreSet",
                      [](engine::World& w, Trace& tr) {
                        // The builder runs to its end before anything in it awakes. That is why
                        // "fieldsSet" comes first, and why A still sees an onAwake that was
                        // assigned after addComponent.
                        engine::Prefab prefab{"X", [&tr](engine::GameObject& x) {
                                                auto& a = x.addComponent<Probe>(tr, "A");
                                                a.onAwake = [&tr](Probe&) { tr.push_back("A.sawField"); };
                                                tr.push_back("fieldsSet");
                                                x.addComponent<Probe>(tr, "B");
                                              }};
                        // No step follows, so awake and onEnable must have run by the time
                        // instantiate returns. They go component by component: A gets both before
                        // B gets its first.
                        w.instantiate(prefab, {}, engine::math::kIdentity);
                      },
                      {"fieldsSet", "A.awake", "A.sawField", "A.onEnable", "B.awake", "B.onEnable"}},
        LifecycleCase{
            "ComponentDestroyedAlone",
            [](engine::World& w, Trace& tr) {
              auto& go = w.createObject("a");
              auto& a = go.addComponent<Probe>(tr, "A");
              go.addComponent<Probe>(tr, "B");
              w.step();
              tr.push_back("--destroyA");
              // Destroys one component and leaves its object. A gets no update in the next step,
              // but its onDisable and onDestroy come only after B.lateUpdate, so the removal
              // happens at the end of the frame.
              w.destroy(a);
              w.step();
              EXPECT_EQ(go.components().size(), 1u);
            },
            {"A.awake", "A.onEnable", "B.awake", "B.onEnable", "A.start", "B.start", "A.update", "B.update",
             "A.lateUpdate", "B.lateUpdate", "--destroyA", "B.update", "B.lateUpdate", "A.onDisable", "A.onDestroy"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& i) { return std::string(i.param.name); });

TEST(Lifecycle, InactiveObjectNeverAwakesUntilActivatedAndDestroyWithoutAwakeSkipsOnDestroy) {
  Trace trace;
  engine::World world({40});
  auto& go = world.createObject("a");
  go.setActive(false);
  go.addComponent<Probe>(trace, "A");
  world.step();
  // The probe never awoke, so there is nothing to undo: neither onDisable nor onDestroy is called,
  // and the trace stays empty.
  world.destroy(go);
  world.step();
  EXPECT_TRUE(trace.empty());
}

TEST(Lifecycle, FindHelpers) {
  Trace trace;
  engine::World world({40});
  auto& root = world.createObject("Root");
  auto& panels = world.createObject("Panels", &root);
  auto& home = world.createObject("Home", &panels);
  home.tag = "Usable";
  auto& hidden = world.createObject("Hidden", &panels);
  hidden.addComponent<Probe>(trace, "H");
  // Hidden keeps its probe but is inactive, which lets the lookups below show what they do with
  // inactive objects.
  hidden.setActive(false);
  auto& p = home.addComponent<Probe>(trace, "P");

  // Without a slash the text is matched as a name at any depth; with slashes it is a path that
  // starts at a root object.
  EXPECT_EQ(world.find("Home"), &home);
  EXPECT_EQ(world.find("Root/Panels/Home"), &home);
  // Inactive objects are not found by name, even though the object exists.
  EXPECT_EQ(world.find("Hidden"), nullptr);
  EXPECT_EQ(world.findWithTag("Usable"), &home);
  EXPECT_EQ(world.findObjectOfType<Probe>(), &p);
  EXPECT_EQ(root.getComponentInChildren<Probe>(), &p);
  // By default the search leaves out the probe on Hidden; passing true brings it in, so the count
  // goes from 1 to 2.
  EXPECT_EQ(root.getComponentsInChildren<Probe>().size(), 1u);
  EXPECT_EQ(root.getComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(&home.transform().root(), &root.transform());
  EXPECT_EQ(home.path(), "Root/Panels/Home");
}

// Components without frame callbacks of their own, interleaved with those that have them.
struct Quiet : engine::Component {
  QV_COMPONENT(Quiet)
};
// A component needs its own table even with no methods to register, linked to the table of its
// base.
const engine::MethodTable& Quiet::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// The frame's calls skip the components that have none of their own; those that have them keep being called every
// frame in creation order, also after destroys compact the world's lists and while new ones join.
TEST(Lifecycle, FrameCallbacksKeepTheirOrderAcrossDestroysAndNewComponents) {
  engine::LogSink::setEcho(false);
  Trace trace;
  engine::World world({40});
  std::vector<engine::GameObject*> objects;
  for (const char* label : {"A", "B", "C"}) {
    engine::GameObject& go = world.createObject(label);
    // A Quiet on each side of the probe puts components without callbacks between those that have
    // them, so skipping the former must not shift the order of the latter.
    go.addComponent<Quiet>();
    go.addComponent<Probe>(trace, label);
    go.addComponent<Quiet>();
    objects.push_back(&go);
  }
  // Lives outside the loop because the callback below captures it by reference and reads the
  // current frame number from it.
  int frame = 0;
  // C is the last to update, so A and B have had their update by the time the callback destroys B
  // and makes D.
  objects[2]->getComponent<Probe>()->onUpdate = [&](Probe&) {
    if (frame != 2) return;
    world.destroy(*objects[1]);
    engine::GameObject& d = world.createObject("D");
    d.addComponent<Quiet>();
    d.addComponent<Probe>(trace, "D");
  };
  for (frame = 1; frame <= 4; ++frame) world.step();
  // Leaves the update and lateUpdate entries, the only ones whose order matters here.
  const Trace frames = qvtest::without(trace, {"awake", "onEnable", "start", "onDisable", "onDestroy"});
  // In frame 2, B.update is present because it ran before C destroyed the object, but B.lateUpdate
  // is gone. D is made in that same frame and joins from frame 3, behind C because it was created
  // later.
  const Trace expected = {
      "A.update", "B.update", "C.update", "A.lateUpdate", "B.lateUpdate", "C.lateUpdate",  // 1
      "A.update", "B.update", "C.update", "A.lateUpdate", "C.lateUpdate",                  // 2: B is going, D is made
      "A.update", "C.update", "D.update", "A.lateUpdate", "C.lateUpdate", "D.lateUpdate",  // 3
      "A.update", "C.update", "D.update", "A.lateUpdate", "C.lateUpdate", "D.lateUpdate",  // 4
  };
  EXPECT_EQ(frames, expected);
}

// The id tells instances apart, so a lookup that returns a system of another world can be noticed.
struct CountingSystem : engine::System {
  int id = 0;
  explicit CountingSystem(int i) : id(i) {}
};
// Never added to a world, so its lookup must give null even right after a successful lookup of
// another type.
struct OtherSystem : engine::System {};

// Lookups remember their last answer; it must never leak from one world to another, outlive a destroyed world that
// a new one replaces at the same address, or miss a system added later.
TEST(Lifecycle, EachWorldFindsItsOwnSystemsAndThoseAddedLater) {
  engine::World a({40});
  engine::World b({40});
  // Asked before the system is added: a remembered "none" must not hide the one added on the next
  // line.
  EXPECT_EQ(a.system<CountingSystem>(), nullptr);
  CountingSystem& one = a.addSystem<CountingSystem>(1);
  EXPECT_EQ(a.system<CountingSystem>(), &one);
  // Switching from a to b and back to a makes a single remembered answer wrong each time unless it
  // is tied to its world.
  EXPECT_EQ(b.system<CountingSystem>(), nullptr);
  EXPECT_EQ(a.system<CountingSystem>(), &one);
  CountingSystem& two = b.addSystem<CountingSystem>(2);
  EXPECT_EQ(b.system<CountingSystem>(), &two);
  EXPECT_EQ(a.system<CountingSystem>(), &one);
  EXPECT_EQ(a.system<OtherSystem>(), nullptr);

  // The optional keeps its value inside itself, so both emplace calls build the world at one
  // address. An answer remembered by address alone would lead to the system destroyed by reset.
  std::optional<engine::World> slot;
  slot.emplace(engine::WorldDef{40});
  slot->addSystem<CountingSystem>(3);
  EXPECT_EQ(slot->system<CountingSystem>()->id, 3);
  slot.reset();
  slot.emplace(engine::WorldDef{40});  // the same storage, so the same address
  EXPECT_EQ(slot->system<CountingSystem>(), nullptr);
  CountingSystem& four = slot->addSystem<CountingSystem>(4);
  EXPECT_EQ(slot->system<CountingSystem>(), &four);
}

}  // namespace

namespace {

// Fails in every callback: update through an unset reference, lateUpdate and Scheduled by throwing
// an int. The counters go up before the throw, so they count calls entered, not calls completed.
struct UsesMissingField : engine::Component {
  QV_COMPONENT(UsesMissingField)
 public:
  engine::Ref<engine::GameObject> target;  // never set: a scene error
  int updates = 0;
  int lateUpdates = 0;
  int calls = 0;
  void update() override {
    ++updates;
    // Using the unset reference raises the "missing reference" error that the test below looks for
    // in the log.
    target->setActive(true);
  }
  void lateUpdate() override {
    ++lateUpdates;
    throw 42;  // not a std::exception
  }
  void Scheduled() {
    ++calls;
    throw 7;
  }
};
const engine::MethodTable& UsesMissingField::staticMethods() {
  // Registering the method by name is what lets invokeRepeating and Event::bind find it.
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("Scheduled", &UsesMissingField::Scheduled);
  return t;
}

// A broken scene fails every frame; it logs one line per component and callback, not one a frame, and
// whatever a named call or a bound event throws is caught like the frame's own callbacks.
TEST(Lifecycle, AMissingSceneReferenceIsLoggedOncePerComponentAndCallbackAndTheFrameGoesOn) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::World world({40});
  auto& a = world.createObject("broken").addComponent<UsesMissingField>();
  auto& b = world.createObject("other").addComponent<UsesMissingField>();
  // This step counts as well: with the four in the loop below it makes the five updates and five
  // late updates expected of a.
  world.step();
  // First due at once and then every 0.025 s, so the four steps give at least four calls, each of
  // which throws.
  ASSERT_TRUE(a.invokeRepeating("Scheduled", 0.0f, 0.025f));
  engine::Event clicked;
  ASSERT_TRUE(clicked.bind(b, "Scheduled").ok);
  for (int i = 0; i < 4; ++i) {
    world.step();
    // Runs outside world.step, so the event itself has to catch what the bound method throws. One
    // call per pass makes b.calls exactly 4.
    clicked.invoke();
  }
  EXPECT_EQ(a.updates, 5);
  EXPECT_EQ(a.lateUpdates, 5);
  EXPECT_GE(a.calls, 4);
  EXPECT_EQ(b.calls, 4);
  const std::string missing = "missing reference: an object field is not set or its target was destroyed";
  // Two components with three failing callbacks each give six lines. Each line must appear once,
  // although update on 'broken', for instance, has failed five times.
  const struct {
    std::string line;
    int count;
  } expected[] = {
      {"UsesMissingField.update on 'broken': " + missing, 1},
      {"UsesMissingField.update on 'other': " + missing, 1},
      {"UsesMissingField.lateUpdate on 'broken': unknown exception", 1},
      {"UsesMissingField.lateUpdate on 'other': unknown exception", 1},
      {"UsesMissingField.Scheduled on 'broken': unknown exception", 1},
      {"UsesMissingField.Scheduled on 'other': unknown exception", 1},
  };
  for (const auto& e : expected) EXPECT_EQ(engine::LogSink::count(e.line), e.count) << e.line;
}

// The guard for a callback's first line: nothing of the callback runs, and the gap is logged once.
TEST(Lifecycle, RequireRefsNamesTheMissingReferencesOnce) {
  engine::LogSink::setEcho(false);
  engine::LogSink::clear();
  engine::World world({40});
  auto& c = world.createObject("broken").addComponent<UsesMissingField>();
  engine::Ref<engine::GameObject> present = &c.gameObject();
  engine::Ref<engine::GameObject> absent;
  // With every reference set the guard returns true and the callback may go on.
  EXPECT_TRUE(c.requireRefs("update", {{"present", present}}));
  // Three failing calls leave one log line. It lists the missing names in the order given, "a, b",
  // and leaves out the one that is present.
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(c.requireRefs("update", {{"present", present}, {"a", absent}, {"b", absent}}));
  // The callback name is part of what counts as already logged, so a gap in start gets a line of
  // its own after the one for update.
  EXPECT_FALSE(c.requireRefs("start", {{"a", absent}}));
  EXPECT_EQ(engine::LogSink::count("UsesMissingField.update on 'broken': missing a, b; skipped"), 1);
  EXPECT_EQ(engine::LogSink::count("UsesMissingField.start on 'broken': missing a; skipped"), 1);
}

}  // namespace
