// Finding components by type: bases, interfaces reached through a second base (so the found pointer lies
// elsewhere in the object), final classes, the same answers on every call once they are remembered, and kept
// answers that follow every change to the objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/world.h"

namespace {

// An interface a component takes on beside Component, as the kit's damage receivers do.
struct Hittable {
  virtual ~Hittable() = default;
  virtual int hitPoints() const = 0;
  int padding[5] = {};  // so the interface does not sit at the start of the object
};

struct Unit : engine::Component {
  QV_COMPONENT(Unit)
};
// Hittable is the second base, so its part lies behind the Unit part. A query for Hittable has to
// return the adjusted address, not that of the component.
struct Soldier : Unit, Hittable {
  QV_COMPONENT(Soldier)
 public:
  int hp = 100;
  int hitPoints() const override { return hp; }
};
// Derives from Component directly, so it answers to Hittable but not to Unit.
struct Crate final : engine::Component, Hittable {
  QV_COMPONENT(Crate)
 public:
  int hitPoints() const override { return 5; }
};
struct Marker final : engine::Component {
  QV_COMPONENT(Marker)
};

// Defines the staticMethods function of a component. The table is built on the first call and
// linked to that of Base, so Base must be the direct component parent: Unit for Soldier, not
// Component.
#define QV_TEST_METHODS(Class, Base)                            \
  const engine::MethodTable& Class::staticMethods() {           \
    static const engine::MethodTable t(&Base::staticMethods()); \
    return t;                                                   \
  }
QV_TEST_METHODS(Unit, engine::Component)
QV_TEST_METHODS(Soldier, Unit)
QV_TEST_METHODS(Crate, engine::Component)
QV_TEST_METHODS(Marker, engine::Component)

TEST(ComponentQueries, EveryTypeTestGivesTheObjectsOwnPartOnEveryCall) {
  engine::World world({40});
  engine::GameObject& a = world.createObject("a");
  engine::GameObject& b = world.createObject("b");
  engine::GameObject& c = world.createObject("c");
  Soldier& soldier = a.addComponent<Soldier>();
  Marker& marker = a.addComponent<Marker>();
  Crate& crate = b.addComponent<Crate>();
  Unit& unit = c.addComponent<Unit>();
  soldier.hp = 42;
  // The conversion moves the pointer to the Hittable part, which is the address the queries must
  // give back.
  const Hittable* soldierPart = &soldier;
  // Compared as void pointers because a typed comparison would convert Soldier* to Hittable* first
  // and find them equal. If the two addresses were the same, the checks below could not tell an
  // adjusted pointer from an unadjusted one.
  ASSERT_NE(static_cast<const void*>(soldierPart), static_cast<const void*>(&soldier));

  // Twice over: the first asks the type system, the second uses what it remembered.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(a.getComponent<Hittable>(), soldierPart);
    // A virtual call through the found pointer reads hp, set to 42 above; a pointer to the wrong
    // part of the object would not reach this override properly.
    EXPECT_EQ(a.getComponent<Hittable>()->hitPoints(), 42);
    EXPECT_EQ(a.getComponent<Unit>(), &soldier);
    EXPECT_EQ(a.getComponent<Soldier>(), &soldier);
    EXPECT_EQ(a.getComponent<Marker>(), &marker);
    // Misses are asked for twice as well, so a remembered "no" has to stay a "no".
    EXPECT_EQ(a.getComponent<Crate>(), nullptr);
    EXPECT_EQ(b.getComponent<Hittable>(), static_cast<Hittable*>(&crate));
    EXPECT_EQ(b.getComponent<Unit>(), nullptr);
    EXPECT_EQ(c.getComponent<Unit>(), &unit);
    EXPECT_EQ(c.getComponent<Soldier>(), nullptr);
    EXPECT_EQ(c.getComponent<Hittable>(), nullptr);

    const std::vector<Hittable*> hittable = world.findObjectsOfType<Hittable>();
    ASSERT_EQ(hittable.size(), 2u);
    EXPECT_EQ(hittable[0], soldierPart);
    EXPECT_EQ(hittable[1], static_cast<Hittable*>(&crate));
    // A Soldier is a Unit, so the base query finds both, in the order their objects were created.
    EXPECT_EQ(world.findObjectsOfType<Unit>(), (std::vector<Unit*>{&soldier, &unit}));
    EXPECT_EQ(world.findObjectOfType<Soldier>(), &soldier);
  }
  // Switched off, it is passed over unless asked for.
  soldier.setEnabled(false);
  EXPECT_EQ(world.findObjectsOfType<Hittable>().size(), 1u);
  EXPECT_EQ(world.findObjectsOfType<Hittable>(true).size(), 2u);
}

// What the queries answer, worked out afresh by walking every object.
template <class T>
std::vector<T*> scanFor(const engine::World& world, bool includeInactive) {
  std::vector<T*> out;
  world.forEachObject([&](engine::GameObject& go) {
    // Looks at the whole parent chain, so an active object under an inactive parent is skipped
    // too.
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (const auto& c : go.components())
      if (auto* t = engine::GameObject::as<T>(c.get()); t != nullptr && (includeInactive || c->enabled()))
        out.push_back(t);
  });
  // The order is that of the objects, then of the components on each. The callers compare whole
  // vectors, so the kept answers must match this order and not just the same set.
  return out;
}

// Fills the kept answers, applies one change, then compares every query with a fresh scan. The
// changes build on one another, so a new one has to fit the state left by those before it.
TEST(ComponentQueries, KeptAnswersFollowEveryChangeToTheObjects) {
  engine::World world({40});
  // The builder runs on each load of scene 0, so the reload at the end of the list makes a new
  // fromLevel soldier.
  world.scenes().registerScene(
      0, {"Level", [](engine::Scene& s) { s.createObject("fromLevel").addComponent<Soldier>(); }});
  world.scenes().loadNow(0);
  engine::GameObject& squad = world.createObject("squad");
  engine::GameObject& lead = world.createObject("lead", &squad);
  Soldier& leader = lead.addComponent<Soldier>();
  engine::GameObject& box = world.createObject("box");
  box.addComponent<Crate>();
  world.step();

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // Set by the first change and used by later ones through the reference capture, so the order of
  // the list matters. Once the object is destroyed and the frame has ended, the pointer must not
  // be used again.
  engine::GameObject* spare = nullptr;
  const std::vector<Change> changes = {
      {"object made", [&] { spare = &world.createObject("spare"); }},
      {"component added", [&] { spare->addComponent<Soldier>(); }},
      {"second component on one object", [&] { spare->addComponent<Crate>(); }},
      {"parent deactivated", [&] { squad.setActive(false); }},
      {"parent activated", [&] { squad.setActive(true); }},
      {"component disabled", [&] { leader.setEnabled(false); }},
      {"component enabled", [&] { leader.setEnabled(true); }},
      {"moved under an inactive parent",
       [&] {
         // The lead object's own active flag is not touched here. It drops out of the active
         // answers purely because its new parent is inactive.
         box.setActive(false);
         lead.transform().setParent(&box.transform(), false);
       }},
      {"moved back out", [&] { lead.transform().setParent(&squad.transform(), false); }},
      {"kept across loads", [&] { world.dontDestroyOnLoad(squad); }},
      {"component destroyed", [&] { world.destroy(*spare->getComponent<Crate>()); }},
      {"frame ends (the component goes)", [&] { world.step(); }},
      {"object destroyed", [&] { world.destroy(*spare); }},
      {"frame ends (the object goes)", [&] { world.step(); }},
      {"made inside a build",
       [&] {
         // Objects made between beginBuild and endBuild must show up in the answers as well,
         // though they are made in a different way from the plain createObject above.
         world.beginBuild();
         world.createObject("built").addComponent<Soldier>();
         world.endBuild();
       }},
      {"scene reloaded", [&] { world.scenes().loadNow(0); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // Asked before the change too, so a kept answer is there to go stale.
    (void)world.findObjectsOfType<Hittable>();
    (void)world.findObjectsOfType<Crate>(true);
    change.apply();
    // Both settings are checked after each change, since a disabled or deactivated component
    // leaves one answer but stays in the other.
    for (const bool inactive : {false, true}) {
      EXPECT_EQ(world.findObjectsOfType<Hittable>(inactive), scanFor<Hittable>(world, inactive));
      EXPECT_EQ(world.findObjectsOfType<Unit>(inactive), scanFor<Unit>(world, inactive));
      EXPECT_EQ(world.findObjectsOfType<Crate>(inactive), scanFor<Crate>(world, inactive));
      const std::vector<Soldier*> soldiers = scanFor<Soldier>(world, inactive);
      // The single-object query must agree with the first entry of the scan, or give null when the
      // scan is empty.
      EXPECT_EQ(world.findObjectOfType<Soldier>(inactive), soldiers.empty() ? nullptr : soldiers.front());
    }
  }
}

// The world is a local of the loop body, so the second one may well be built at the address of the
// first. Its first query must still be empty, although the earlier world held a Unit.
TEST(ComponentQueries, AnotherWorldNeverSeesKeptAnswers) {
  for (int round = 0; round < 2; ++round) {
    engine::World world({40});
    EXPECT_TRUE(world.findObjectsOfType<Unit>().empty());
    Unit& u = world.createObject("u").addComponent<Unit>();
    // The empty answer from just before must not survive the creation of the unit.
    EXPECT_EQ(world.findObjectsOfType<Unit>(), (std::vector<Unit*>{&u}));
  }
}

}  // namespace
