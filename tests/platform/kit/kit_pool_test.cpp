// KitObjectPool and decals: objects handed out, recycled and handed out again; decals going back on their own.
#include <gtest/gtest.h>

#include "platform/kit/kit_decal.h"
#include "platform/kit/kit_object_pool.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

// Checks the life of pooled objects: created in advance, handed out active and without a parent,
// then switched off and put back under the pool's host. A pool definition holds the prefab, the
// number made up front and whether more may be made when none is idle. The tests build the host
// inactive, fill in the definitions and only then activate it, because the pool creates its
// objects on waking. The decal test runs the same cycle with a timer doing the recycling.
engine::Prefab crate() {
  return {"Crate", [](engine::GameObject& go) { go.tag = "Pooled"; }};
}

TEST(PoolRecycle, ARecycledObjectIsHandedOutAgain) {
  engine::LogSink::setEcho(false);
  engine::World world{engine::WorldDef{40}};
  engine::GameObject& go = world.createObject("Pool Host");
  go.setActive(false);
  auto& pool = go.addComponent<kit::KitObjectPool>();
  pool.pools.push_back({crate(), 2, true});
  go.setActive(true);  // wakes with its definitions
  ASSERT_EQ(pool.createdCount(0), 2);
  EXPECT_EQ(pool.idleCount(0), 2);

  engine::GameObject* a = pool.spawnPooledObj(0, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  engine::GameObject* b = pool.spawnPooledObj(0, {4, 5, 6}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(pool.idleCount(0), 0);

  pool.recyclePooledObj(0, *a);
  // The idle count must stay at 1. If the object were listed twice, two later spawns would hand
  // the same object to two users.
  pool.recyclePooledObj(0, *a);  // twice is harmless
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform().parent(), &go.transform());
  EXPECT_EQ(pool.idleCount(0), 1);

  engine::GameObject* again = pool.spawnPooledObj(0, {7, 8, 9}, glm::quat(1, 0, 0, 0));
  // The other object is still out, so the recycled one is the only idle choice and nothing new is
  // created.
  EXPECT_EQ(again, a);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->transform().position(), glm::vec3(7, 8, 9));
  EXPECT_EQ(pool.createdCount(0), 2);

  // Empty and allowed to grow: a third one is made.
  engine::GameObject* c = pool.spawnPooledObj(0, {}, glm::quat(1, 0, 0, 0));
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(pool.createdCount(0), 3);
}

TEST(PoolRecycle, AFullPoolThatMayNotGrowTakesBackItsOldestObject) {
  engine::LogSink::setEcho(false);
  engine::World world{engine::WorldDef{40}};
  engine::GameObject& go = world.createObject("Pool Host");
  go.setActive(false);
  auto& pool = go.addComponent<kit::KitObjectPool>();
  pool.pools.push_back({crate(), 2, false});
  go.setActive(true);
  engine::GameObject* first = pool.spawnPooledObj(0, {}, glm::quat(1, 0, 0, 0));
  pool.spawnPooledObj(0, {}, glm::quat(1, 0, 0, 0));
  engine::GameObject* third = pool.spawnPooledObj(0, {0, 9, 0}, glm::quat(1, 0, 0, 0));
  // With both objects out and no growth allowed, the one handed out first is moved to the new
  // place. Whoever still holds the old pointer now sees the reused object.
  EXPECT_EQ(third, first);
  EXPECT_EQ(pool.createdCount(0), 2);
  EXPECT_EQ(third->transform().position().y, 9.0f);
}

TEST(PoolRecycle, BadIndicesAreRefusedWithAnError) {
  engine::LogSink::setEcho(false);
  // The log is shared by the whole process, so older entries would upset the count at the end,
  // which expects one error per refused call.
  engine::LogSink::clear();
  engine::World world{engine::WorldDef{40}};
  auto& pool = world.createObject("Pool Host").addComponent<kit::KitObjectPool>();
  EXPECT_EQ(pool.spawnPooledObj(3, {}, glm::quat(1, 0, 0, 0)), nullptr);
  engine::GameObject& stray = world.createObject("Stray");
  pool.recyclePooledObj(-1, stray);
  // Even with a bad index the object is switched off, so it does not stay behind in the scene.
  EXPECT_FALSE(stray.activeSelf());
  EXPECT_EQ(engine::LogSink::entries().size(), 2u);
}

TEST(Decals, ADecalStuckToASurfaceGoesBackToItsPoolWhenItsTimeIsUp) {
  engine::LogSink::setEcho(false);
  engine::World world{engine::WorldDef{40}};
  engine::GameObject& host = world.createObject("Pool Host");
  host.setActive(false);
  auto& pool = host.addComponent<kit::KitObjectPool>();
  pool.pools.push_back({kit::KitDecal::prefab("Hole", 0, 1.0f), 1, true});
  host.setActive(true);
  engine::GameObject& wall = world.createObject("Wall");
  world.step();
  kit::KitDecal* decal = kit::KitDecal::place(0, {0, 1, 5}, {0, 0, -1}, &wall);
  ASSERT_NE(decal, nullptr);
  // The decal sits on a child; its parent is the pooled object, which is what gets attached to the
  // wall and later returned.
  engine::GameObject& holder = decal->transform().parent()->gameObject();
  EXPECT_EQ(holder.transform().parent(), &wall.transform());
  // Lifted 0.005 along the surface normal from z = 5, which keeps it just in front of the wall.
  EXPECT_NEAR(holder.transform().position().z, 4.995f, 1e-4f);
  world.runSeconds(0.5);
  EXPECT_TRUE(holder.activeSelf());
  // Together with the first wait this makes 1.2 s, past the decal's 1 s life.
  world.runSeconds(0.7);
  EXPECT_FALSE(holder.activeSelf());
  EXPECT_EQ(holder.transform().parent(), &host.transform());
  EXPECT_EQ(pool.idleCount(0), 1);
}

}  // namespace
