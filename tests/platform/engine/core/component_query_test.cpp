// Finding components by type: bases, interfaces reached through a second base (so the found pointer lies
// elsewhere in the object), final classes, and the same answers on every call once they are remembered.
#include <gtest/gtest.h>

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
struct Soldier : Unit, Hittable {
  QV_COMPONENT(Soldier)
 public:
  int hp = 100;
  int hitPoints() const override { return hp; }
};
struct Crate final : engine::Component, Hittable {
  QV_COMPONENT(Crate)
 public:
  int hitPoints() const override { return 5; }
};
struct Marker final : engine::Component {
  QV_COMPONENT(Marker)
};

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
  const Hittable* soldierPart = &soldier;
  ASSERT_NE(static_cast<const void*>(soldierPart), static_cast<const void*>(&soldier));

  // Twice over: the first asks the type system, the second uses what it remembered.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(a.getComponent<Hittable>(), soldierPart);
    EXPECT_EQ(a.getComponent<Hittable>()->hitPoints(), 42);
    EXPECT_EQ(a.getComponent<Unit>(), &soldier);
    EXPECT_EQ(a.getComponent<Soldier>(), &soldier);
    EXPECT_EQ(a.getComponent<Marker>(), &marker);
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
    EXPECT_EQ(world.findObjectsOfType<Unit>(), (std::vector<Unit*>{&soldier, &unit}));
    EXPECT_EQ(world.findObjectOfType<Soldier>(), &soldier);
  }
  // Switched off, it is passed over unless asked for.
  soldier.setEnabled(false);
  EXPECT_EQ(world.findObjectsOfType<Hittable>().size(), 1u);
  EXPECT_EQ(world.findObjectsOfType<Hittable>(true).size(), 2u);
}

}  // namespace
