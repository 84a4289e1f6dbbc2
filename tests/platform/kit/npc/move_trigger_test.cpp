// KitMoveTrigger and the agent base: the player inside the volume sends the NPC once a visit, the bookkeeping
// flags, the turn to the player on arrival; the base's default operations and its use-key contract.
#include <gtest/gtest.h>

#include "platform/kit/npc/kit_move_trigger.h"
#include "tests/platform/kit/npc/npc_test_scene.h"

namespace {

using npctest::TestAgent;

class MoveTriggerScene : public npctest::NpcScene {
 protected:
  void build(bool run) {
    load([&](engine::Scene& s) {
      makePlayer(s, {0.0f, 0.0f, -10.0f});
      npc = &makeNpc(s, "Guide", {0.0f, 0.0f, 0.0f}, 1);
      npc->followOnUse = true;
      auto& go = s.createObject("LeadOn");
      go.transform().setPosition({0.0f, 1.0f, -4.0f});
      go.addComponent<engine::BoxCollider>(glm::vec3(4.0f, 2.0f, 2.0f)).setTrigger(true);
      trigger = &go.addComponent<kit::KitMoveTrigger>();
      trigger->npc = npc;
      trigger->runToGoal = run;
      auto& goal = s.createObject("Goal");
      goal.transform().setPosition({8.0f, 0.0f, 6.0f});
      trigger->movePosition = goal.transform();
    });
  }
  // Walks the player's kinematic body in small steps so physics sees it enter.
  void walkPlayerTo(const glm::vec3& to) {
    engine::Transform& t = playerObject->transform();
    const glm::vec3 from = t.position();
    for (int i = 1; i <= 20; ++i) {
      t.setPosition(engine::math::lerp(from, to, static_cast<float>(i) / 20.0f));
      world.step();
    }
  }

  TestAgent* npc = nullptr;
  kit::KitMoveTrigger* trigger = nullptr;
};

TEST_F(MoveTriggerScene, TakesTheNpcOutOfThePlayersCommandAtStart) {
  build(false);
  EXPECT_TRUE(npc->leadPlayer);
  EXPECT_FALSE(npc->followOnUse);
  EXPECT_FALSE(npc->canUse());
}

TEST_F(MoveTriggerScene, ThePlayerEnteringSendsTheNpcOnceAndItTurnsToThePlayerOnArrival) {
  build(true);
  walkPlayerTo({0.0f, 1.0f, -4.0f});
  EXPECT_TRUE(npc->followed);
  EXPECT_TRUE(npc->orderedMove) << "run to goal";
  EXPECT_EQ(npc->holdPosition, glm::vec3(8.0f, 0.0f, 6.0f));
  EXPECT_TRUE(npc->cancelRotate) << "an order ends a running turn";
  EXPECT_TRUE(trigger->waitingForArrival());

  // Another order meanwhile is not overwritten while the player stays inside.
  npc->holdPosition = {1.0f, 0.0f, 1.0f};
  world.runSeconds(0.5);
  EXPECT_EQ(npc->holdPosition, glm::vec3(1.0f, 0.0f, 1.0f));

  // The test agent does not walk by itself; put it at the goal.
  auto* nav = npc->gameObject().getComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(nav->warp({7.0f, 0.0f, 5.0f}));
  world.step();
  EXPECT_FALSE(npc->followed);
  EXPECT_FALSE(trigger->waitingForArrival());
  world.runSeconds(2.5);
  const glm::vec3 toPlayer = glm::normalize(glm::vec3(0.0f, 0.0f, -4.0f) - npc->transform().position());
  EXPECT_GT(glm::dot(npc->transform().forward(), toPlayer), 0.95f);
  EXPECT_FALSE(npc->rotating);

  // Still inside after the arrival: not sent again. Out and back in: sent again.
  npc->holdPosition = {1.0f, 0.0f, 1.0f};
  world.runSeconds(1.0);
  EXPECT_FALSE(npc->followed);
  EXPECT_EQ(npc->holdPosition, glm::vec3(1.0f, 0.0f, 1.0f));
  walkPlayerTo({0.0f, 1.0f, -10.0f});
  walkPlayerTo({0.0f, 1.0f, -4.0f});
  EXPECT_EQ(npc->holdPosition, glm::vec3(8.0f, 0.0f, 6.0f)) << "sent (and, standing there, arrived at once)";
}

TEST_F(MoveTriggerScene, OnlyThePlayerAndOnlyALiveNpcCount) {
  build(false);
  // Something else walks in.
  auto& crate = world.createObject("Crate");
  crate.transform().setPosition({0.0f, 0.5f, -8.0f});
  crate.addComponent<engine::Rigidbody>(1.0f, true);
  crate.addComponent<engine::BoxCollider>(glm::vec3(0.5f));
  world.step();
  for (int i = 0; i < 10; ++i) {
    crate.transform().translate({0.0f, 0.0f, 0.4f});
    world.step();
  }
  EXPECT_FALSE(npc->followed);
  // The NPC is dead when the player walks in.
  npc->setEnabled(false);
  walkPlayerTo({0.0f, 1.0f, -4.0f});
  world.runSeconds(0.5);
  EXPECT_FALSE(npc->followed);
  EXPECT_FALSE(npc->orderedMove);
  // It comes to life while the player stands inside: sent then, without a new entry.
  npc->setEnabled(true);
  world.step();
  EXPECT_TRUE(npc->followed);
  EXPECT_EQ(npc->holdPosition, glm::vec3(8.0f, 0.0f, 6.0f));
}

class AgentBase : public npctest::NpcScene {};

TEST_F(AgentBase, DefaultOperationsAndTheUseContract) {
  TestAgent* npc = nullptr;
  load([&](engine::Scene& s) { npc = &makeNpc(s, "Friend", {0.0f, 0.0f, 0.0f}, 1); });

  npc->GoToPosition({3.0f, 0.0f, 4.0f}, false);
  EXPECT_EQ(npc->holdPosition, glm::vec3(3.0f, 0.0f, 4.0f));
  EXPECT_FALSE(npc->orderedMove);
  EXPECT_TRUE(npc->cancelRotate);

  EXPECT_FALSE(npc->canUse()) << "only on follow-on-use";
  npc->followOnUse = true;
  EXPECT_TRUE(npc->canUse());
  kit::Usable& usable = *npc;
  usable.useCommand();
  EXPECT_TRUE(npc->callMethod("CommandNPC"));
  EXPECT_EQ(npc->commandCalls, 2);

  npc->target = npc->transform();
  EXPECT_TRUE(npc->callMethod("ChangeFaction", 3));
  EXPECT_EQ(npc->factionNum, 3);
  EXPECT_FALSE(npc->target);
  EXPECT_FALSE(npc->canUse()) << "hostile";

  const int before = npc->spawnCalls;
  EXPECT_TRUE(npc->callMethod("SpawnNPC"));
  EXPECT_EQ(npc->spawnCalls, before + 1) << "started by name through the overriding routine";
}

TEST_F(AgentBase, RotateTowardsTurnsUntilCancelled) {
  TestAgent* npc = nullptr;
  load([&](engine::Scene& s) { npc = &makeNpc(s, "Turner", {0.0f, 0.0f, 0.0f}, 1); });
  npc->cancelRotate = false;
  npc->startRotateTowards({10.0f, 0.0f, 0.1f}, 10.0f, 5.0f, false);
  world.runSeconds(1.0);
  EXPECT_TRUE(npc->rotating);
  EXPECT_GT(glm::dot(npc->transform().forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.99f);
  npc->startRotateTowards({-10.0f, 0.0f, 0.1f}, 10.0f, 5.0f, false);
  world.step();
  npc->cancelRotate = true;
  world.step();
  EXPECT_FALSE(npc->rotating);
  EXPECT_FALSE(npc->cancelRotate);
  const glm::vec3 stoppedAt = npc->transform().forward();
  EXPECT_GT(stoppedAt.x, 0.0f) << "cancelled long before facing the other way";
  EXPECT_NEAR(stoppedAt.y, 0.0f, 1e-4f) << "yaw only";
  world.runSeconds(1.0);
  EXPECT_NEAR(glm::distance(npc->transform().forward(), stoppedAt), 0.0f, 1e-5f) << "no longer turning";
}

}  // namespace
