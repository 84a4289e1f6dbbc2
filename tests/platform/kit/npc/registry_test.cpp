// The registry's closest-target search (factions, the player's stance, hearing, hunters, no candidate), its
// list, and sending followers to a position.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/kit/npc/kit_npc_registry.h"
#include "tests/platform/kit/npc/npc_test_scene.h"

namespace {

using kit::TargetPick;
using npctest::TestAgent;

// Checks the registry's target search in two ways: a table of small hand-placed scenes, and a
// crowd compared with a plain scan of the whole list. Further tests cover list membership and
// sending followers. Agents do not join the registry on their own here, so each test builds its
// scene with load, registers the agents with addNpc, and then asks. A search returns which kind of
// target won and writes the details into the calling agent, so both are checked.
enum class Stance { Standing, Crouched, Prone };

// One rival NPC in a table row; a row may leave out the last value, so {1, 5} is an enabled
// faction 1 agent 5 m away.
struct Other {
  int faction;
  float distance;  // along +x from the caller, m
  bool enabled = true;
};

struct SearchCase {
  const char* name;
  int faction;
  // Lifts both the range limit and the contest with closer NPCs: a prone player 60 m off is still
  // taken with a range of 30.
  bool hunter;
  // Cancels only the shortening for stance, so a prone player at 25 m is found though the prone
  // range is 9 m.
  bool heardPlayer;
  Stance stance;
  float playerDistance;  // along -z from the caller, m (its body sits 1 m higher)
  std::vector<Other> others;
  TargetPick expected;
  int expectedOther = -1;  // index into `others` when an NPC wins
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// SearchCase; failures then show the row's name instead of raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// Range 30 m; sneakRangeMod 0.4, so a crouching player is found within 12 m and a prone one within 9 m.
const std::vector<SearchCase> kCases = {
    {"hostile caller takes the player in range", 2, false, false, Stance::Standing, 10, {}, TargetPick::Player},
    {"closer hostile NPC beats the player", 2, false, false, Stance::Standing, 10, {{1, 5}}, TargetPick::Npc, 0},
    {"closer player beats a hostile NPC", 3, false, false, Stance::Standing, 5, {{1, 10}}, TargetPick::Player},
    {"same faction is no candidate", 2, false, false, Stance::Standing, 20, {{2, 3}}, TargetPick::Player},
    {"factions 2 and 3 fight each other", 3, false, false, Stance::Standing, 40, {{2, 6}}, TargetPick::Npc, 0},
    {"the closest of several hostiles",
     2,
     false,
     false,
     Stance::Standing,
     40,
     {{3, 12}, {1, 7}, {3, 9}},
     TargetPick::Npc,
     1},
    {"faction 1 never takes the player", 1, false, false, Stance::Standing, 2, {}, TargetPick::None},
    {"faction 1 fights faction 3", 1, false, false, Stance::Standing, 2, {{1, 1}, {3, 20}}, TargetPick::Npc, 1},
    {"crouching player beyond the sneak range", 2, false, false, Stance::Crouched, 13, {}, TargetPick::None},
    {"crouching player within the sneak range", 2, false, false, Stance::Crouched, 11, {}, TargetPick::Player},
    {"prone player beyond the prone range", 2, false, false, Stance::Prone, 10, {}, TargetPick::None},
    {"prone player within the prone range", 2, false, false, Stance::Prone, 8, {}, TargetPick::Player},
    {"a heard player is found at full range", 2, false, true, Stance::Prone, 25, {}, TargetPick::Player},
    {"crouching player loses to an NPC it would beat standing",
     2,
     false,
     false,
     Stance::Crouched,
     13,
     {{1, 20}},
     TargetPick::Npc,
     0},
    {"a hunter takes the player over a closer NPC", 2, true, false, Stance::Standing, 25, {{1, 3}}, TargetPick::Player},
    {"a hunter takes the player out of range", 2, true, false, Stance::Prone, 60, {}, TargetPick::Player},
    {"nothing in range", 2, false, false, Stance::Standing, 31, {{1, 30.5f}}, TargetPick::None},
    {"a disabled NPC is no candidate", 2, false, false, Stance::Standing, 20, {{1, 4, false}}, TargetPick::Player},
};

class RegistrySearch : public npctest::NpcScene, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(RegistrySearch, PicksTheExpectedTarget) {
  const SearchCase& c = GetParam();
  TestAgent* caller = nullptr;
  std::vector<TestAgent*> others;
  load([&](engine::Scene& s) {
    // The body's origin is 1 m up, so a row's 11 m is about 11.05 m in a straight line, still
    // under the crouched limit of 12. Keep that margin in mind when adding rows near a limit. The
    // player is made before the NPCs because makeNpc links only a player that already exists.
    makePlayer(s, {0.0f, 0.0f, -c.playerDistance});
    caller = &makeNpc(s, "Caller", {0.0f, 0.0f, 0.0f}, c.faction);
    for (size_t i = 0; i < c.others.size(); ++i) {
      TestAgent& o = makeNpc(s, "Other" + std::to_string(i), {c.others[i].distance, 0.0f, 0.0f}, c.others[i].faction);
      // Gives each rival its own eye height, 0.5, 0.6, 0.7 and so on, so a height copied from the
      // wrong agent shows up.
      o.eyeHeight = 0.5f + 0.1f * static_cast<float>(i);
      others.push_back(&o);
    }
  });
  registry->addNpc(*caller);
  for (size_t i = 0; i < others.size(); ++i) {
    registry->addNpc(*others[i]);
    // Disabled after registration, so the agent is in the list and the search itself has to pass
    // over it.
    if (!c.others[i].enabled) others[i]->setEnabled(false);
  }
  caller->huntPlayer = c.hunter;
  caller->heardPlayer = c.heardPlayer;
  motor->crouched = c.stance == Stance::Crouched;
  motor->prone = c.stance == Stance::Prone;
  // With this height the player's expected eye height below is 1.6 * 0.25 = 0.4, distinct from the
  // rivals' heights and from the old target's 7.
  motor->capsuleHeight = 1.6f;
  // A previous target that must survive a search that finds nothing.
  engine::GameObject& old = world.createObject("OldTarget");
  caller->target = old.transform();
  caller->targetEyeHeight = 7.0f;

  const TargetPick pick =
      registry->findClosestTarget(caller->gameObject(), *caller, caller->transform().position(), 30.0f, c.faction);
  // Must be fatal: the Npc branch indexes others with expectedOther, which is -1 in rows that
  // expect no NPC.
  ASSERT_EQ(pick, c.expected);
  switch (pick) {
    case TargetPick::Player:
      EXPECT_TRUE(caller->target == &playerObject->transform());
      EXPECT_FLOAT_EQ(caller->targetEyeHeight, 1.6f * 0.25f);
      EXPECT_FALSE(caller->TargetAIComponent);
      break;
    case TargetPick::Npc: {
      TestAgent* winner = others[static_cast<size_t>(c.expectedOther)];
      EXPECT_TRUE(caller->target == &winner->transform());
      EXPECT_EQ(caller->TargetAIComponent.get(), winner);
      EXPECT_FLOAT_EQ(caller->targetEyeHeight, winner->eyeHeight);
      // The last seen position is the winner's eye point, not its feet.
      const glm::vec3 eye = winner->transform().position() + glm::vec3(0.0f, winner->eyeHeight, 0.0f);
      EXPECT_NEAR(glm::distance(caller->lastVisibleTargetPosition, eye), 0.0f, 1e-4f);
      break;
    }
    case TargetPick::None:
      EXPECT_TRUE(caller->target == &old.transform());
      EXPECT_FLOAT_EQ(caller->targetEyeHeight, 7.0f);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RegistrySearch, ::testing::ValuesIn(kCases), npctest::CaseName());

class Registry : public npctest::NpcScene {};

// Adding twice keeps one entry in order of first arrival, and a second removal reports false.
// Destroying b's object must take it off the list without a removeNpc call.
TEST_F(Registry, IsFoundByNameAndKeepsEachAgentOnce) {
  TestAgent* a = nullptr;
  TestAgent* b = nullptr;
  load([&](engine::Scene& s) {
    a = &makeNpc(s, "A", {1.0f, 0.0f, 0.0f});
    b = &makeNpc(s, "B", {2.0f, 0.0f, 0.0f});
  });
  EXPECT_EQ(kit::KitNpcRegistry::find(world), registry);
  registry->addNpc(*a);
  registry->addNpc(*a);
  registry->addNpc(*b);
  EXPECT_EQ(registry->npcs(), (std::vector<kit::NpcAgent*>{a, b}));
  EXPECT_TRUE(registry->removeNpc(*a));
  EXPECT_FALSE(registry->removeNpc(*a));
  world.destroy(b->gameObject());
  world.step();
  EXPECT_EQ(registry->count(), 0u);
}

TEST_F(Registry, ACrowdedSceneFindsWhatAWalkThroughTheWholeListFinds) {
  // Enough agents that the search looks only at the cells its range covers; the answers must not change.
  std::vector<TestAgent*> npcs;
  // A fixed seed makes the layout the same on each run. The multiplication wraps modulo 2^64,
  // which is defined for unsigned types, and the top 24 bits fit a float exactly, giving values
  // from 0 up to but not including 1. Positions thus stay within 38 m of the centre, on the 80 m
  // floor.
  uint64_t state = 7;
  const auto uniform = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
  };
  load([&](engine::Scene& s) {
    for (int i = 0; i < 120; ++i) {
      // Some share a spot, so ties are decided by the list's order.
      const glm::vec3 at = i % 10 == 9 ? glm::vec3(5.0f, 0.0f, 5.0f)
                                       : glm::vec3((uniform() - 0.5f) * 76.0f, 0.0f, (uniform() - 0.5f) * 76.0f);
      // Agents 9, 19 and 29 share a spot but get factions 1, 2 and 3, so a tie can be between
      // valid enemies of one caller.
      npcs.push_back(&makeNpc(s, "N" + std::to_string(i), at, 1 + i % 3));
    }
  });
  for (TestAgent* n : npcs) registry->addNpc(*n);
  // The reference answer by brute force. Its strict comparisons leave out an agent exactly at the
  // range and let the earlier list entry win a tie, so the registry must do both too. The player
  // is not considered because this scene has none.
  const auto expected = [&](const TestAgent& caller, float range) -> kit::NpcAgent* {
    kit::NpcAgent* best = nullptr;
    float bestDistance = 1e30f;
    for (kit::NpcAgent* other : registry->npcs()) {
      if (other == &caller || !other->isActiveAndEnabled() || other->factionNum == caller.factionNum) continue;
      const float d = glm::distance(caller.transform().position(), other->transform().position());
      if (d < range && d < bestDistance) {
        best = other;
        bestDistance = d;
      }
    }
    return best;
  };
  for (int round = 0; round < 2; ++round) {
    // Steps of 7 from 0 to 119 give 18 callers from all three factions, including 49 and 119,
    // which stand on the shared spot and so meet ties at distance 0.
    for (size_t i = 0; i < npcs.size(); i += 7) {
      TestAgent& caller = *npcs[i];
      for (float range : {4.0f, 12.0f, 30.0f, 90.0f}) {
        // Cleared so that an agent found with the previous range cannot pass for this search's
        // result.
        caller.TargetAIComponent.reset();
        const kit::TargetPick pick = registry->findClosestTarget(
            caller.gameObject(), caller, caller.transform().position(), range, caller.factionNum);
        kit::NpcAgent* want = expected(caller, range);
        EXPECT_EQ(pick, want != nullptr ? kit::TargetPick::Npc : kit::TargetPick::None) << i << " " << range;
        EXPECT_EQ(caller.TargetAIComponent.get(), want) << i << " " << range;
      }
    }
    // Everyone moves; the next frame's searches see the new places.
    for (TestAgent* n : npcs) n->transform().setPosition(n->transform().position() * -0.9f);
    world.step();
  }
}

TEST_F(Registry, SendsFollowersAndOnlyTheFirstAnswers) {
  std::vector<TestAgent*> npcs;
  load([&](engine::Scene& s) {
    for (int i = 0; i < 4; ++i) npcs.push_back(&makeNpc(s, "F" + std::to_string(i), {2.0f * i, 0.0f, 3.0f}, 1));
  });
  auto clip = std::make_shared<engine::audio::Clip>("moveTo", 1, 8000, std::vector<int16_t>(8000, 0));
  npcs[0]->followPlayer = true;   // follower: sent
  npcs[1]->orderedMove = true;    // ordered move: sent
  npcs[2]->followPlayer = false;  // neither: stays
  npcs[3]->followPlayer = true;
  npcs[3]->factionNum = 2;  // hostile follower: stays
  for (TestAgent* n : npcs) {
    // Both slots hold the same clip, so the checks do not depend on which one is played.
    n->moveToFx1 = clip;
    n->moveToFx2 = clip;
    registry->addNpc(*n);
  }
  const glm::vec3 spot{5.0f, 0.0f, -5.0f};
  EXPECT_EQ(registry->SendFollowers(spot), 2);
  for (int i : {0, 1}) {
    // A sent agent ends up under a move order and no longer follows, whichever of the two states
    // it started in.
    EXPECT_EQ(npcs[i]->holdPosition, spot);
    EXPECT_TRUE(npcs[i]->orderedMove);
    EXPECT_FALSE(npcs[i]->followPlayer);
  }
  EXPECT_TRUE(npcs[0]->vocalFx->isPlaying());
  // A blend of 0 plays the answer without position, unlike a sound placed in the world.
  EXPECT_EQ(npcs[0]->vocalFx->spatialBlend, 0.0f);
  EXPECT_FALSE(npcs[1]->vocalFx->isPlaying());
  EXPECT_FALSE(npcs[2]->orderedMove);
  EXPECT_TRUE(npcs[3]->followPlayer);
}

}  // namespace
