// Spawners and move triggers in mission files: what the mission counts, each rule of the check, and what the
// builder makes (a spawner whose NPCs copy the template and report their deaths, a move trigger leading its NPC).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/ai.h"
#include "game/flow/level_manager.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_file.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/npc/kit_move_trigger.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_npc_spawner.h"
#include "platform/kit/npc/kit_waypoint_group.h"

namespace {

using game::levels::parseLevel;

// A guard, the template "Relief" and a friend; `extra` records are appended.
std::string level(const std::string& extra) {
  // Ten records, 0 to 9, so the first appended one is records[10]; `extra` must open with a comma
  // when not empty. Relief's hit points, weapon and faction 3 differ from Guard's record, which
  // lets the builder test recognise a copy of the template. Post has a single waypoint, which the
  // firstWaypoint case relies on.
  return R"({"records": [
  {"type": "level", "name": "Gate", "floorSize": [30, 30]},
  {"type": "briefing", "text": "Hold."},
  {"type": "playerStart", "position": [0, 0, -10]},
  {"type": "box", "name": "Wall", "centre": [0, 1, 5], "size": [4, 2, 1]},
  {"type": "npcWeapon", "name": "Carbine", "damage": 6},
  {"type": "agent", "name": "Guard", "position": [6, 0, 8], "faction": 2},
  {"type": "agent", "name": "Relief", "position": [0, 0, 12], "faction": 3, "hitPoints": 70, "weapon": "Carbine"},
  {"type": "agent", "name": "Friend", "position": [-3, 0, -9]},
  {"type": "waypointGroup", "name": "Post"},
  {"type": "waypoint", "group": "Post", "position": [-6, 0, 6]})" +
         std::string("\n") + extra + "\n]}";
}

TEST(SpawnerRecords, TheMissionCountsEverySpawnedNpcAndNotTheTemplate) {
  struct Case {
    const char* extra;
    int counted;
  };
  // Guard always adds 1. As soon as a spawner names Relief, the placed Relief stops counting and
  // the spawner's total counts in its place: 1 + 4 = 5. Two spawners sharing the template give 1 +
  // 4 + 2 = 7. With countsForKill false the four spawned deaths drop out but Relief does not come
  // back, which leaves 1.
  const std::vector<Case> cases = {
      {"", 2},  // no spawner: the template is an ordinary placed agent
      {R"(, {"type": "spawner", "name": "North", "position": [0, 0, 13], "agent": "Relief", "total": 4})", 5},
      {R"(, {"type": "spawner", "name": "North", "position": [0, 0, 13], "agent": "Relief", "total": 4},
  {"type": "spawner", "name": "West", "position": [-10, 0, 0], "agent": "Relief", "total": 2})",
       7},
      {R"(, {"type": "spawner", "name": "North", "position": [0, 0, 13], "agent": "Relief", "total": 4,
   "countsForKill": false})",
       1},
  };
  for (const Case& c : cases) {
    const game::levels::LevelParse r = parseLevel(level(c.extra), "g.json");
    // Stops at the first refused file, because the count below is read from the parsed level.
    ASSERT_TRUE(r) << c.extra << "\n" << r.errors.front();
    EXPECT_EQ(r.level->countedEnemies(), c.counted) << c.extra;
  }
}

TEST(SpawnerRecords, EachRuleRefusesABadFileNamingTheRecordAndField) {
  struct Case {
    const char* extra;
    const char* error;
  };
  // In most cases the bad record is records[10]; the template case needs a valid spawner in front
  // of it, because it is that spawner which turns Relief into a template, so its move trigger is
  // records[11]. The "Friend" spawner does not mention countsForKill and is still refused for it,
  // as a spawner's NPCs count unless the file says otherwise. The position z = 14.8 is 0.2 m from
  // the edge of the 30 m floor, too close for the mesh.
  const std::vector<Case> cases = {
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 13], "agent": "Ghost"})", "records[10].agent: "},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 13], "agent": "Friend"})",
       "records[10].countsForKill: 'Friend' is on the player's side (faction 1): its death never counts"},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 13], "agent": "Relief", "total": 2, "maxAlive": 3})",
       "records[10].maxAlive: more than the total it makes"},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 5], "agent": "Relief"})",
       "records[10].position: inside geometry"},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 14.8], "agent": "Relief"})",
       "records[10].position: off the navigation mesh"},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 13], "agent": "Relief", "waypointGroup": "Post",
   "firstWaypoint": 2})",
       "records[10].firstWaypoint: the group 'Post' has 1 waypoints (counted from 1)"},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 13], "agent": "Relief", "waypointGroup": "Late"},
  {"type": "waypointGroup", "name": "Late"}, {"type": "waypoint", "group": "Late", "position": [6, 0, 0]})",
       "records[10].waypointGroup: must name a waypointGroup that comes before this record"},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 13], "agent": "Relief", "total": 0})",
       "records[10].total: must be 1 to 100, got 0"},
      {R"(, {"type": "moveTrigger", "name": "M", "centre": [0, 1, -8], "size": [4, 2, 4], "npc": "Later",
   "moveTo": [5, 0, 0]},
  {"type": "agent", "name": "Later", "position": [3, 0, -6]})",
       "records[10].npc: must name an agent that comes before this record"},
      {R"(, {"type": "spawner", "name": "S", "position": [0, 0, 13], "agent": "Relief"},
  {"type": "moveTrigger", "name": "M", "centre": [0, 1, -8], "size": [4, 2, 4], "npc": "Relief", "moveTo": [5, 0, 0]})",
       "records[11].npc: 'Relief' is a template, not placed in the level"},
      {R"(, {"type": "moveTrigger", "name": "M", "centre": [0, 1, -8], "size": [4, 2, 4], "npc": "Friend",
   "moveTo": [0, 0, 5]})",
       "records[10].moveTo: inside geometry"},
  };
  for (const Case& c : cases) {
    const game::levels::LevelParse r = parseLevel(level(c.extra), "g.json");
    // A file that is wrongly accepted ends the test here, while a wrong message below lets the
    // other cases go on.
    ASSERT_FALSE(r) << c.extra;
    bool found = false;
    // Searches the whole list, so the wanted error need not be the first one reported.
    for (const std::string& e : r.errors) found |= e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << c.extra << "\nwanted: " << c.error << "\ngot: " << r.errors.front();
  }
}

TEST(SpawnerRecords, TheBuilderMakesASpawnerOfTheTemplateAndAMoveTriggerLeadingItsNpc) {
  // The spawner names Relief and Post, and the trigger names Friend, all of which the base level
  // has already declared; the builder has to turn these names into links between objects. The
  // numbers are distinct so that a mix-up between total, maxAlive and spawnDelay would show.
  const game::levels::LevelParse r = parseLevel(level(R"(,
  {"type": "spawner", "name": "North", "position": [0, 0, 13], "agent": "Relief", "total": 4, "maxAlive": 2,
   "spawnDelay": 5, "hunts": true, "waypointGroup": "Post"},
  {"type": "moveTrigger", "name": "Lead", "centre": [0, 1, -8], "size": [4, 2, 4], "npc": "Friend",
   "moveTo": [5, 0, 0], "run": true})"),
                                                "g.json");
  ASSERT_TRUE(r) << r.errors.front();
  engine::LogSink::setEcho(false);
  engine::World world({40});
  engine::GameObject& levels = world.createObject("Levels");
  auto& manager = world.createObject("Manager").addComponent<game::LevelManager>();
  const game::Level built = game::levels::buildLevel(levels, *r.level, manager);
  // Guard plus the spawner's total of 4. The total counts, not maxAlive, since the mission ends
  // with the last spawned NPC and not with the first two.
  EXPECT_EQ(built.No_of_Enemies, 5);
  // The level's objects hang below a root named after the level record.
  engine::Transform& root = *levels.transform().find("Gate");
  // The template is not placed; the guard and the friend are.
  EXPECT_EQ(root.find("Relief"), nullptr);
  // Guard shows that the missing Relief is down to its being a template, and not to agents failing
  // to be built.
  ASSERT_NE(root.find("Guard"), nullptr);

  auto* spawner = root.find("North")->gameObject().getComponent<kit::KitNpcSpawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_TRUE(spawner->huntPlayer);
  // The record does not set this, so it pins what the builder gives by itself: spawning begins at
  // the start.
  EXPECT_TRUE(spawner->spawnOnStart);
  EXPECT_EQ(spawner->totalToSpawn, 4);
  EXPECT_EQ(spawner->maxAlive, 2);
  EXPECT_FLOAT_EQ(spawner->spawnDelay, 5.0f);
  // The name "Post" has become a link to the group component built in this same level.
  EXPECT_EQ(spawner->waypointGroup.get(), root.find("Post")->gameObject().getComponent<kit::KitWaypointGroup>());
  // What it makes copies the template, and its death is bound to the mission's kill count.
  engine::GameObject& made = world.instantiate(spawner->npcTemplate, {0, 0, 13}, glm::quat(1, 0, 0, 0));
  auto* damage = made.getComponent<kit::KitNpcDamage>();
  ASSERT_NE(damage, nullptr);
  // The 70 comes from Relief's record, by way of the template.
  EXPECT_FLOAT_EQ(damage->hitPoints, 70.0f);
  // Exactly one listener: with none, a spawned NPC's death would never reach the kill count, and
  // with two, one death would be reported twice.
  EXPECT_EQ(damage->deathEvent.listenerCount(), 1u);
  ASSERT_NE(made.getComponent<game::AI>(), nullptr);
  EXPECT_EQ(made.getComponent<game::AI>()->factionNum, 3);

  engine::GameObject& lead = root.find("Lead")->gameObject();
  auto* trigger = lead.getComponent<kit::KitMoveTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(lead.getComponent<engine::BoxCollider>()->isTrigger());
  EXPECT_TRUE(trigger->runToGoal);
  // The trigger leads the Friend placed in the level, through its AI component, and not a copy of
  // it.
  EXPECT_EQ(trigger->npc.get(), root.find("Friend")->gameObject().getComponent<game::AI>());
  // With no waypoint involved, the goal is the record's moveTo point unchanged.
  EXPECT_EQ(trigger->goal(), glm::vec3(5, 0, 0));
}

}  // namespace
