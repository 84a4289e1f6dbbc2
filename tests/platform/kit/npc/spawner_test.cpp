// KitNpcSpawner: NPCs made from its template are marked spawned before they wake, get their orders, start
// their spawn routine once, and the live list follows their deaths; automatic spawning keeps to its limits.
#include <gtest/gtest.h>

#include "platform/kit/npc/kit_npc_spawner.h"
#include "platform/kit/npc/kit_waypoint_group.h"
#include "tests/platform/kit/npc/npc_test_scene.h"

namespace {

using npctest::TestAgent;

// Puts a spawner into a small test scene and checks the agent it hands back, the orders that agent
// carries and the spawner's own counts. Each test places its spawner while the scene loads and
// keeps a raw pointer to it, then either calls spawn() directly or starts automatic spawning and
// lets world time run. The shared helper supplies an NPC template, which a test can replace before
// it spawns.
class SpawnerScene : public npctest::NpcScene {
 protected:
  kit::KitNpcSpawner& addSpawner(engine::Scene& s, const glm::vec3& at) {
    auto& go = s.createObject("Spawner");
    go.transform().setPosition(at);
    // A quarter turn differs from the default rotation, so an NPC that ignored the spawner's pose
    // would be noticed.
    go.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    auto& sp = go.addComponent<kit::KitNpcSpawner>();
    sp.npcTemplate = {"Soldier", [](engine::GameObject& go2) {
                        TestAgent& a = npctest::buildNpc(go2, 2);
                        // Both flags go in as true, so the first test's false readings show that
                        // the template's values were replaced during the spawn.
                        a.standWatch = true;
                        a.walkOnPatrol = true;
                      }};
    return sp;
  }
};

TEST_F(SpawnerScene, CreatesAnNpcMarkedSpawnedAtItsPoseAndStartsItsSpawnRoutineOnce) {
  kit::KitNpcSpawner* spawner = nullptr;
  load([&](engine::Scene& s) {
    makePlayer(s, {0.0f, 0.0f, -10.0f});
    spawner = &addSpawner(s, {5.0f, 0.0f, 5.0f});
  });
  kit::NpcAgent* made = spawner->spawn();
  ASSERT_NE(made, nullptr);
  auto& npc = static_cast<TestAgent&>(*made);
  EXPECT_TRUE(npc.spawned);
  EXPECT_EQ(npc.SpawnerComponent.get(), spawner);
  EXPECT_EQ(npc.enableCalls, 1);
  EXPECT_EQ(npc.spawnCalls, 1) << "its own enable step left the spawn routine to the spawner";
  EXPECT_FALSE(npc.standWatch);
  EXPECT_FALSE(npc.walkOnPatrol);
  EXPECT_FALSE(npc.huntPlayer);
  EXPECT_NEAR(glm::distance(npc.transform().position(), glm::vec3(5.0f, 0.0f, 5.0f)), 0.0f, 0.01f) << "on the mesh";
  EXPECT_NEAR(npc.transform().eulerAngles().y, 90.0f, 0.01f);
  EXPECT_EQ(spawner->liveNpcs(), (std::vector<kit::NpcAgent*>{&npc}));
  EXPECT_EQ(spawner->spawnedCount(), 1);
  EXPECT_FALSE(npc.orderedMove) << "no waypoints and no hunt: no order";
  // A second of world time gives a late duplicate of the spawn routine the chance to show in the
  // count.
  world.runSeconds(1.0);
  EXPECT_EQ(npc.spawnCalls, 1);
  EXPECT_GT(world.routines().activeCount(), 0u);
}

TEST_F(SpawnerScene, AHuntingSpawnerSendsItsNpcsRunningAtThePlayer) {
  kit::KitNpcSpawner* spawner = nullptr;
  load([&](engine::Scene& s) {
    makePlayer(s, {-7.0f, 0.0f, 12.0f});
    spawner = &addSpawner(s, {5.0f, 0.0f, 5.0f});
    spawner->huntPlayer = true;
  });
  kit::NpcAgent* npc = spawner->spawn();
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->huntPlayer);
  EXPECT_TRUE(npc->orderedMove);
  // The player was created at y 0 and the order aims at y 1, so the target is not the player
  // object's origin.
  EXPECT_EQ(npc->holdPosition, glm::vec3(-7.0f, 1.0f, 12.0f)) << "the body's position";
}

TEST_F(SpawnerScene, AWaypointSpawnerOrdersARunToTheWaypointAtFirstWaypointCountedFromZero) {
  kit::KitNpcSpawner* spawner = nullptr;
  kit::KitWaypointGroup* group = nullptr;
  load([&](engine::Scene& s) {
    auto& route = s.createObject("Route");
    for (int i = 0; i < 3; ++i) {
      auto& wp = s.createObject("WP" + std::to_string(i), &route);
      wp.transform().setPosition({10.0f * i, 0.0f, 10.0f});
    }
    group = &route.addComponent<kit::KitWaypointGroup>();
    spawner = &addSpawner(s, {0.0f, 0.0f, 0.0f});
    spawner->waypointGroup = group;
    // The waypoints stand at x 0, 10 and 20. Counted from zero, index 1 is the one at x 10;
    // counted from one it would send the NPC to x 0.
    spawner->firstWaypoint = 1;
  });
  ASSERT_EQ(group->count(), 3);
  kit::NpcAgent* npc = spawner->spawn();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->waypointGroup.get(), group);
  EXPECT_EQ(npc->firstWaypoint, 1);
  EXPECT_TRUE(npc->orderedMove);
  EXPECT_EQ(npc->holdPosition, glm::vec3(10.0f, 0.0f, 10.0f));
}

TEST_F(SpawnerScene, KeepsToItsLimitsAndRefillsAfterADeath) {
  kit::KitNpcSpawner* spawner = nullptr;
  load([&](engine::Scene& s) {
    spawner = &addSpawner(s, {0.0f, 0.0f, 0.0f});
    spawner->maxAlive = 2;
    spawner->totalToSpawn = 3;
    spawner->spawnDelay = 1.0f;
  });
  EXPECT_TRUE(spawner->callMethod("StartSpawning"));
  // At a delay of one second, five seconds leave room for the whole total of 3, so stopping at 2
  // is the work of maxAlive.
  world.runSeconds(5.0);
  ASSERT_EQ(spawner->liveCount(), 2);
  EXPECT_EQ(spawner->spawnedCount(), 2);
  spawner->liveNpcs()[0]->gameObject().getComponent<kit::KitNpcDamage>()->Die();
  EXPECT_EQ(spawner->liveCount(), 1);
  // One delay of 1 second fits into this wait, so the place freed by the death is filled;
  // spawnedCount still includes the dead NPC and goes from 2 to 3.
  world.runSeconds(1.5);
  EXPECT_EQ(spawner->liveCount(), 2);
  EXPECT_EQ(spawner->spawnedCount(), 3);
  spawner->liveNpcs()[0]->gameObject().getComponent<kit::KitNpcDamage>()->Die();
  world.runSeconds(3.0);
  EXPECT_EQ(spawner->spawnedCount(), 3) << "the total is reached";
  EXPECT_EQ(spawner->liveCount(), 1);
}

TEST_F(SpawnerScene, ATemplateWithoutAgentIsRefusedAndLeavesNothingBehind) {
  kit::KitNpcSpawner* spawner = nullptr;
  load([&](engine::Scene& s) {
    spawner = &addSpawner(s, {0.0f, 0.0f, 0.0f});
    spawner->npcTemplate = {"Crate", [](engine::GameObject& go) { go.name = "Crate"; }};
  });
  EXPECT_EQ(spawner->spawn(), nullptr);
  EXPECT_TRUE(engine::LogSink::contains("KitNpcSpawner on 'Spawner': template 'Crate' has no NpcAgent"));
  // The step lets a removal that takes effect at the end of a frame finish before the search.
  world.step();
  EXPECT_EQ(world.find("Crate"), nullptr);
  spawner->npcTemplate = {};
  EXPECT_EQ(spawner->spawn(), nullptr);
  EXPECT_TRUE(engine::LogSink::contains("KitNpcSpawner on 'Spawner' has no NPC template"));
  EXPECT_EQ(spawner->spawnedCount(), 0);
}

}  // namespace
