// Mission files: the shipped missions pass the content check and the reachability check; each rule of the check refuses
// a small bad file with the file, record and field; the summary line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/level_file.h"
#include "game/levels/level_reach.h"
#include "platform/engine/data/content_dir.h"

namespace {

using game::levels::parseLevel;

// A small valid level; `extra` records are appended.
std::string level(const std::string& extra = "", const std::string& levelFields = "") {
  return R"({"records": [
  {"type": "level", "name": "Test", "floorSize": [20, 20])" +
         levelFields + R"(},
  {"type": "briefing", "text": "Win."},
  {"type": "playerStart", "position": [0, 0, -5]},
  {"type": "box", "name": "Wall", "centre": [0, 1, 5], "size": [4, 2, 1]},
  {"type": "enemy", "name": "Guard", "position": [0, 0, 8]})" +
         extra + "\n]}";
}

TEST(LevelFile, ShippedMissionsPassTheCheck) {
  engine::content::setFolder({});
  const std::vector<int> slots = game::levels::shippedMissionSlots();
  // Without this an empty list would let the loop below pass without checking a single mission.
  ASSERT_FALSE(slots.empty());
  EXPECT_EQ(slots.front(), 0);
  for (int k : slots) {
    const game::levels::LevelParse r = game::levels::loadLevel(engine::content::file(game::levels::missionFileName(k)));
    // Has to stop the test on failure, because the reachability check below dereferences the
    // parsed level.
    ASSERT_TRUE(r) << r.errors.front();
    // Everything the mission needs lies on a path from the start, on the mesh the game bakes.
    const std::vector<std::string> unreachable = game::levels::checkReachable(*r.level);
    EXPECT_TRUE(unreachable.empty()) << unreachable.front();
  }
  const game::levels::LevelParse yard = game::levels::loadLevel(engine::content::file("levels/mission00.json"));
  // The line is built from the level's name, the counted enemies, the kind of objective and the
  // floor size.
  EXPECT_EQ(game::levels::summaryLine(*yard.level), "Mission0: 3 enemies, objective pickup, 40 x 40 m");
  EXPECT_EQ(yard.level->countedEnemies(), 3);
}

TEST(LevelFile, EachRuleRefusesABadFileNamingTheRecordAndField) {
  // The base file has to pass by itself; only then can a refusal below be put down to the text
  // that a case adds.
  ASSERT_TRUE(parseLevel(level(), "t.json")) << parseLevel(level(), "t.json").errors.front();
  struct Case {
    std::string text;
    std::string error;
  };
  // Leaves out just the playerStart; the level and briefing records are there so that their
  // absence is not what gets reported.
  const std::string noStart = R"({"records": [{"type": "level", "name": "T"}, {"type": "briefing", "text": "x"}]})";
  // The Wall spans x = -2 to 2, y = 0 to 2 and z = 4.5 to 5.5, so anything placed at (0, 0, 5) or
  // (0, 0.5, 5) is inside it. The health pack at x = 9.9 is over the 20 m floor, whose edge is at
  // x = 10, but too close to that edge for the mesh. The misspelt "positon" also leaves that enemy
  // without a position, and the unknown field must be the error reported first.
  const std::vector<Case> cases = {
      {level(R"(, {"type": "enemy", "name": "G2", "positon": [1, 0, 8]})"),
       "t.json: records[5].positon: unknown field of a enemy record (line 6)"},
      {level(R"(, {"type": "turret", "position": [1, 0, 8]})"),
       "t.json: records[5].type: unknown record type 'turret' (line 6)"},
      {level(R"(, {"type": "enemy", "name": "G2"})"),
       "t.json: records[5].position: missing (a enemy needs it) (line 6)"},
      {level(R"(, {"type": "enemy", "name": "G2", "position": [1, 0, 8], "hitPoints": "full"})"),
       "t.json: records[5].hitPoints: expected a number (line 6)"},
      {level(R"(, {"type": "enemy", "name": "G2", "position": [1, 0, 8], "hitPoints": -5})"),
       "t.json: records[5].hitPoints: must be above 0 and at most 100000, got -5 (line 6)"},
      {noStart, "t.json: records: needs a playerStart record"},
      {level(R"(, {"type": "briefing", "text": "Again."})"),
       "t.json: records: has 2 briefing records; at most 1 allowed"},
      {level(R"(, {"type": "box", "name": "Guard", "centre": [5, 1, 5], "size": [1, 1, 1]})"),
       "t.json: records[5].name: the name 'Guard' is already used by records[4] (line 6)"},
      {level("", R"(, "enemiesToKill": 2)"),
       "t.json: records[0].enemiesToKill: the mission counts 2 enemies, but 1 has its death bound to the kill event "
       "(line 2)"},
      {level(R"(, {"type": "enemy", "name": "G2", "position": [0, 0, 5]})"),
       "t.json: records[5].position: the enemy would stand inside geometry (line 6)"},
      {level(R"(, {"type": "enemy", "name": "G2", "position": [30, 0, 0]})"),
       "t.json: records[5].position: off the navigation mesh (off the floor or against a solid) (line 6)"},
      {level(R"(, {"type": "enemy", "name": "G2", "position": [5, 3, 0]})"),
       "t.json: records[5].position: off the navigation mesh (off the floor or against a solid) (line 6)"},
      {level(R"(, {"type": "objective", "position": [0, 0.5, 5]})"),
       "t.json: records[5].position: inside geometry (line 6)"},
      {level(R"(, {"type": "healthPack", "name": "Aid", "position": [9.9, 0.5, 0]})"),
       "t.json: records[5].position: off the navigation mesh (the player cannot reach it) (line 6)"},
      {R"({"records": [{"type": "level", "name": "T"}, {"type": "briefing", "text": ""},
         {"type": "playerStart", "position": [0, 0, 0]}]})",
       "t.json: records[1].text: must not be empty (line 1)"},
      {R"({"records": [{"type": "level", "name": "T"}, {"type": "briefing", "text": "x"},
         {"type": "playerStart", "position": [0, 0, 0]}, {"type": "box", "name": "B", "centre": [0, 1, 0], "size": [2, 2, 2]}]})",
       "t.json: records[2].position: the player would stand inside geometry (line 2)"},
      {"{\"records\": [\n", "t.json: invalid JSON at line 2: "},
      // Agents, their routes and weapons.
      {level(R"(, {"type": "agent", "name": "A", "position": [3, 0, 8], "faction": 4})"),
       "t.json: records[5].faction: must be 1 to 3, got 4 (line 6)"},
      {level(R"(, {"type": "agent", "name": "A", "position": [3, 0, 8], "weapon": "Bow"})"),
       "t.json: records[5].weapon: "},
      {level(R"(, {"type": "agent", "name": "A", "position": [0, 0, 5]})"),
       "t.json: records[5].position: the agent would stand inside geometry (line 6)"},
      {level(R"(, {"type": "agent", "name": "A", "position": [3, 0, 8], "faction": 1, "countsForKill": true})"),
       "t.json: records[5].countsForKill: a faction 1 agent is on the player's side: its death never counts as a "
       "kill (line 6)"},
      {level(R"(, {"type": "waypointGroup", "name": "R"},
  {"type": "agent", "name": "A", "position": [3, 0, 8], "waypointGroup": "R"})"),
       "t.json: records[5].name: the group has no waypoints (line 6)"},
      {level(R"(, {"type": "waypointGroup", "name": "R"}, {"type": "waypoint", "group": "R", "position": [3, 0, 2]},
  {"type": "agent", "name": "A", "position": [3, 0, 8], "waypointGroup": "R", "firstWaypoint": 2})"),
       "t.json: records[7].firstWaypoint: the group 'R' has 1 waypoints (counted from 1) (line 7)"},
      {level(R"(, {"type": "waypointGroup", "name": "R"}, {"type": "waypoint", "group": "R", "position": [0, 0, 5]})"),
       "t.json: records[6].position: off the navigation mesh (off the floor or against a solid) (line 6)"},
      {level(R"(, {"type": "npcWeapon", "name": "Bow", "inaccuracy": 90})"),
       "t.json: records[5].inaccuracy: must be 0 to 45, got 90 (line 6)"},
  };
  for (const Case& c : cases) {
    // Adds the case's whole text to any failure in this round of the loop, since the expected
    // message alone does not show which file was parsed.
    SCOPED_TRACE(c.text);
    const game::levels::LevelParse r = parseLevel(c.text, "t.json");
    ASSERT_FALSE(r);
    // rfind with position 0 can match only at the very start, so this is a prefix test on the
    // first error. A new rule that reports earlier than the wanted one therefore breaks a case,
    // even if the wanted error is still in the list.
    EXPECT_EQ(r.errors.front().rfind(c.error, 0), 0u) << r.errors.front();
  }
  // This file also lacks a briefing and a playerStart, yet the floor size must be the first error:
  // a bad field is reported ahead of missing records. The lower bound of 0.1 is what rules out the
  // 0.
  const game::levels::LevelParse zeroFloor =
      parseLevel(R"({"records": [{"type": "level", "name": "T", "floorSize": [0, 20]}]})", "t.json");
  ASSERT_FALSE(zeroFloor);
  EXPECT_EQ(zeroFloor.errors.front(),
            "t.json: records[0].floorSize: every component must be 0.1 to 1000, got 0 (line 1)");
}

TEST(LevelFile, HostileAgentsCountAsEnemiesAndFieldsLeftOutTakeTheAgentsDefaults) {
  // The weapon, the group and its waypoints come before the agent that names them. Friend gives
  // just a name and a position, so whatever is read from it further down is a default.
  const game::levels::LevelParse r = parseLevel(level(R"(, {"type": "npcWeapon", "name": "Rifle", "damage": 7},
  {"type": "waypointGroup", "name": "R"}, {"type": "waypoint", "group": "R", "position": [3, 0, 2]},
  {"type": "waypoint", "group": "R", "position": [-3, 0, 2]},
  {"type": "agent", "name": "Hostile", "position": [3, 0, 8], "faction": 2, "waypointGroup": "R", "weapon": "Rifle"},
  {"type": "agent", "name": "Friend", "position": [-3, 0, 8]})"),
                                                "t.json");
  ASSERT_TRUE(r) << r.errors.front();
  EXPECT_EQ(r.level->countedEnemies(), 2);  // the enemy body and the hostile agent; the friend does not count
  const engine::data::Record* friendly = nullptr;
  for (const engine::data::Record* a : r.level->all("agent"))
    if (a->text("name") == "Friend") friendly = a;
  // The search leaves a null pointer if no agent has that name, and the lines below dereference
  // it.
  ASSERT_NE(friendly, nullptr);
  // Faction 1 is the player's side, so an agent whose file says nothing about its faction is a
  // friend and stays out of the kill count.
  EXPECT_EQ(friendly->integer("faction"), 1);
  // From here on the defaults themselves are pinned. A mission file that leaves a field out relies
  // on them, so changing one changes the agents of existing missions without any edit to their
  // files.
  EXPECT_FLOAT_EQ(friendly->real("eyeHeight"), 0.4f);
  EXPECT_FLOAT_EQ(friendly->real("shootRange"), 15.0f);
  EXPECT_FLOAT_EQ(friendly->real("attackRange"), 30.0f);
  EXPECT_FLOAT_EQ(friendly->real("listenRange"), 30.0f);
  EXPECT_FLOAT_EQ(friendly->real("runSpeed"), 6.0f);
  EXPECT_FLOAT_EQ(friendly->real("walkSpeed"), 1.0f);
  EXPECT_FLOAT_EQ(friendly->real("pickNextDestDist"), 2.5f);
  EXPECT_FLOAT_EQ(friendly->real("fireAngle"), 3.0f);
  EXPECT_FLOAT_EQ(friendly->real("delayShootTime"), 0.35f);
  EXPECT_FLOAT_EQ(friendly->real("randomSpawnChance"), 1.0f);
  // Waypoints are counted from 1, so this default means the first one of the group.
  EXPECT_EQ(friendly->integer("firstWaypoint"), 1);
  EXPECT_TRUE(friendly->boolean("walkOnPatrol"));
  // Fails if any one of the three flags is on by default.
  EXPECT_FALSE(friendly->boolean("hunter") || friendly->boolean("watcher") || friendly->boolean("follower"));
}

TEST(LevelFile, TheCountedEnemiesMayLeaveOutAnEnemyWhoseDeathIsNotBound) {
  // Two enemies are placed, but Bystander's death is not bound, so enemiesToKill 1 matches the one
  // bound death. The refused file above has the opposite mismatch: it asks for 2 where 1 is bound.
  const game::levels::LevelParse r =
      parseLevel(level(R"(, {"type": "enemy", "name": "Bystander", "position": [3, 0, 8], "countsForKill": false})",
                       R"(, "enemiesToKill": 1)"),
                 "t.json");
  ASSERT_TRUE(r) << r.errors.front();
  EXPECT_EQ(r.level->countedEnemies(), 1);
  // A count of one takes the singular "enemy", and a level without an objective record reads
  // "objective none".
  EXPECT_EQ(game::levels::summaryLine(*r.level), "Test: 1 enemy, objective none, 20 x 20 m");
}

}  // namespace
