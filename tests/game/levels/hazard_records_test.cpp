// Hazard records in mission files: a file with every kind passes and builds the components it names; each
// rule of the content check refuses a small bad file (above all, a counted enemy that a random presence roll
// or a trap without a release could keep out of reach).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/flow/level_manager.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_file.h"
#include "game/levels/level_reach.h"
#include "game/world/props/hazards.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_geometry.h"
#include "platform/engine/nav/nav_mesh.h"
#include "platform/engine/physics/collider.h"

namespace {

using game::levels::parseLevel;

// A level with two counted guards and a bystander; `extra` records are appended.
std::string level(const std::string& extra) {
  return R"({"records": [
  {"type": "level", "name": "Test", "floorSize": [30, 30]},
  {"type": "briefing", "text": "Win."},
  {"type": "playerStart", "position": [0, 0, -10]},
  {"type": "box", "name": "Crate", "centre": [5, 0.5, 0], "size": [1, 1, 1]},
  {"type": "enemy", "name": "Guard", "position": [0, 0, 8]},
  {"type": "enemy", "name": "Monster", "position": [6, 0, 8]},
  {"type": "enemy", "name": "Bystander", "position": [-6, 0, 8], "countsForKill": false})" +
         std::string("\n") + extra + "\n]}";
}

// Order matters: Ledge comes before Edge, since `arms` may only name an earlier killVolume.
// Several values sit just inside the rules: Bystander may have a 0.5 roll because its death is not
// counted, Guard is counted but its chance is 1, and the counted Monster may be trapped because
// the trap has a release volume.
const std::string kEveryKind = R"(,
  {"type": "killVolume", "name": "Pit", "centre": [0, -1, 3], "size": [4, 2, 2], "killInvulnerable": false},
  {"type": "killVolume", "name": "Ledge", "centre": [-8, 1, 0], "size": [2, 2, 2], "armed": false},
  {"type": "climbTrigger", "name": "Edge", "centre": [-8, 1, -4], "size": [2, 2, 2], "arms": "Ledge"},
  {"type": "randomPresence", "target": "Crate", "chance": 0.25},
  {"type": "randomPresence", "target": "Bystander", "chance": 0.5},
  {"type": "randomPresence", "target": "Guard", "chance": 1},
  {"type": "monsterTrap", "name": "Trap", "enemies": "Monster, Bystander", "releaseCentre": [6, 1, 4],
   "releaseSize": [4, 2, 2]},
  {"type": "headShot", "name": "Marker", "position": [0, 2, 5], "speed": 2})";

TEST(HazardRecords, AFileWithEveryKindPassesAndBuildsItsComponents) {
  const game::levels::LevelParse r = parseLevel(level(kEveryKind), "t.json");
  // The streamed message is evaluated only when the assertion fails, so errors.front() is not read
  // after a successful parse.
  ASSERT_TRUE(r) << r.errors.front();
  // Guard and Monster make 2; Bystander has countsForKill false. Being held in a trap does not
  // take Monster out of the count.
  EXPECT_EQ(r.level->countedEnemies(), 2);

  engine::LogSink::setEcho(false);
  engine::World world({40});
  engine::GameObject& levels = world.createObject("Levels");
  auto& manager = world.createObject("Manager").addComponent<game::LevelManager>();
  game::levels::buildLevel(levels, *r.level, manager);
  // Looks an object up below the root that buildLevel puts under `levels` and names after the
  // level record, hence "Test/". A path can go on into children, as "Trap/Release" does.
  auto find = [&](const char* path) -> engine::GameObject& {
    engine::Transform* t = levels.transform().find(std::string("Test/") + path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  };

  engine::GameObject& pit = find("Pit");
  ASSERT_NE(pit.getComponent<game::InstantDeathCollider>(), nullptr);
  EXPECT_FALSE(pit.getComponent<game::InstantDeathCollider>()->killInvulnerable);
  auto* pitBox = pit.getComponent<engine::BoxCollider>();
  ASSERT_NE(pitBox, nullptr);  // added by the component, a 1 m box scaled to the volume
  EXPECT_TRUE(pitBox->isTrigger());
  EXPECT_EQ(pit.transform().localScale(), glm::vec3(4, 2, 2));
  // The Pit record leaves `armed` out, so this pins the default: the collider is on unless the
  // file says otherwise.
  EXPECT_TRUE(pitBox->enabled());

  auto* ledgeBox = find("Ledge").getComponent<engine::BoxCollider>();
  // An unarmed volume still gets its collider, only switched off, so that the climb trigger has
  // something to refer to.
  EXPECT_FALSE(ledgeBox->enabled());
  auto* edge = find("Edge").getComponent<game::EdgeClimbTriggerActivate>();
  ASSERT_NE(edge, nullptr);
  // The link goes to Ledge's box collider itself, not to its object or its death component, so it
  // must be the very collider found disabled above.
  EXPECT_EQ(edge->triggerToActivate.get(), ledgeBox);
  EXPECT_TRUE(find("Edge").getComponent<engine::BoxCollider>()->isTrigger());

  // A randomPresence record puts its roll component on the target's own object. Guard carries one
  // too, although a chance of 1 never removes it.
  EXPECT_FLOAT_EQ(find("Crate").getComponent<game::ObjRandomSpawnChance>()->randomSpawnChance, 0.25f);
  EXPECT_FLOAT_EQ(find("Bystander").getComponent<game::ObjRandomSpawnChance>()->randomSpawnChance, 0.5f);
  EXPECT_FLOAT_EQ(find("Guard").getComponent<game::ObjRandomSpawnChance>()->randomSpawnChance, 1.0f);

  auto* trap = find("Trap").getComponent<game::MonsterItemTrap>();
  ASSERT_NE(trap, nullptr);
  // The string "Monster, Bystander" is split at the comma, the space is dropped and the order is
  // kept. The size is asserted first because the next two lines index into the list.
  ASSERT_EQ(trap->npcsToTrigger.size(), 2u);
  EXPECT_EQ(trap->npcsToTrigger[0].get(), &find("Monster"));
  EXPECT_EQ(trap->npcsToTrigger[1].get(), &find("Bystander"));
  // The release volume is a child of the trap's object and points back to the trap's component,
  // which is how it knows which trap to open.
  auto* release = find("Trap/Release").getComponent<game::TrapRelease>();
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(release->trap.get(), trap);

  EXPECT_EQ(find("Marker").getComponent<game::HeadShot>()->speed, 2);
}

TEST(HazardRecords, TheCheckRefusesHazardsThatBreakTheMission) {
  struct Case {
    std::string extra;
    // A piece of the wanted message, enough to identify the rule; only the first case spells out
    // the file name, the full sentence and the line.
    std::string error;
  };
  // The bad record is records[7], or records[8] where a valid one has to come first. "Later" and
  // the second "Pit" do exist, but after the record that names them, so those cases are about
  // order and not about a missing name. The Pit round (0, 1, -10) with size 2 spans y = 0 to 2 and
  // z = -11 to -9, which takes in the player's start at (0, 0, -10).
  const std::vector<Case> cases = {
      {R"(, {"type": "randomPresence", "target": "Guard", "chance": 0.5})",
       "t.json: records[7].target: 'Guard' counts for the mission's kills; if the roll removed it the mission could "
       "not be completed (set its countsForKill to false or the chance to 1) (line 9)"},
      {R"(, {"type": "randomPresence", "target": "Guard", "chance": 0})", "'Guard' counts for the mission's kills"},
      {R"(, {"type": "randomPresence", "target": "Later", "chance": 0.5},
  {"type": "box", "name": "Later", "centre": [-5, 0.5, 0], "size": [1, 1, 1]})",
       "records[7].target: must name a record that comes before this one"},
      {R"(, {"type": "randomPresence", "target": "Nobody"})", "records[7].target"},
      {R"(, {"type": "randomPresence", "target": "Crate", "chance": 1.5})", "records[7].chance"},
      {R"(, {"type": "monsterTrap", "name": "Trap", "enemies": "Monster"})",
       "records[7].enemies: 'Monster' counts for the mission's kills but the trap never lets it out"},
      {R"(, {"type": "monsterTrap", "name": "Trap", "enemies": "Monster, Crate", "releaseCentre": [0, 1, 0],
   "releaseSize": [2, 2, 2]})",
       "records[7].enemies: 'Crate' is not an enemy or agent record before this one"},
      {R"(, {"type": "monsterTrap", "name": "Trap", "enemies": "Bystander,,Bystander"})",
       "records[7].enemies: an empty name in the list"},
      {R"(, {"type": "monsterTrap", "name": "Trap", "enemies": "Bystander, Bystander"})",
       "records[7].enemies: 'Bystander' is listed twice"},
      {R"(, {"type": "monsterTrap", "name": "Trap", "enemies": "Bystander", "releaseCentre": [0, 1, 0]})",
       "records[7].releaseSize: a release volume needs both releaseCentre and releaseSize"},
      {R"(, {"type": "killVolume", "name": "Pit", "centre": [0, 1, -10], "size": [2, 2, 2]})",
       "records[7].centre: the player would start inside this kill volume"},
      {R"(, {"type": "killVolume", "name": "Pit", "centre": [0, 1, 0], "size": [2, 0, 2]})", "records[7].size"},
      {R"(, {"type": "climbTrigger", "name": "Edge", "centre": [0, 1, 0], "size": [1, 1, 1], "arms": "Crate"})",
       "records[7].arms"},
      {R"(, {"type": "climbTrigger", "name": "Edge", "centre": [0, 1, 0], "size": [1, 1, 1], "arms": "Pit"},
  {"type": "killVolume", "name": "Pit", "centre": [0, -1, 0], "size": [2, 2, 2]})",
       "records[7].arms: must name a killVolume that comes before this record"},
      {R"(, {"type": "headShot", "name": "M", "position": [0, 1, 0], "speed": 1.5})", "records[7].speed"},
      // Agents go into traps too, under the same rule.
      {R"(, {"type": "agent", "name": "Brute", "position": [10, 0, 5], "faction": 2},
  {"type": "monsterTrap", "name": "Trap", "enemies": "Brute"})",
       "records[8].enemies: 'Brute' counts for the mission's kills but the trap never lets it out"},
      // Nobody stands in a kill volume, armed or not.
      {R"(, {"type": "killVolume", "name": "Acid", "centre": [-8, 1, 0], "size": [2, 2, 2], "armed": false},
  {"type": "agent", "name": "InAcid", "position": [-8, 0, 0], "faction": 2})",
       "records[8].position: off the navigation mesh"},
  };
  for (const Case& c : cases) {
    const game::levels::LevelParse r = parseLevel(level(c.extra), "t.json");
    // Stops the whole test at a file that is wrongly accepted, as there would be no error to
    // search; the EXPECT below lets the remaining cases run.
    ASSERT_FALSE(r) << c.extra;
    bool found = false;
    // The wanted text may be in any reported error, so a case does not depend on the order in
    // which the rules run.
    for (const std::string& e : r.errors) found |= e.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << c.extra << "\nwanted: " << c.error << "\ngot: " << r.errors.front();
  }
  // The same rolls and traps on enemies whose death does not count, or that always stay, pass.
  for (const char* ok :
       {R"(, {"type": "randomPresence", "target": "Bystander", "chance": 0.1})",
        R"(, {"type": "randomPresence", "target": "Guard", "chance": 1})",
        R"(, {"type": "monsterTrap", "name": "Trap", "enemies": "Bystander"})",
        R"(, {"type": "agent", "name": "Brute", "position": [10, 0, 5], "faction": 2},
  {"type": "agent", "name": "Friend", "position": [10, 0, 8]},
  {"type": "monsterTrap", "name": "Trap", "enemies": "Brute, Friend", "releaseCentre": [0, 1, 0],
   "releaseSize": [2, 2, 2]})",
        R"(, {"type": "killVolume", "name": "Pit", "centre": [0, 1, -10], "size": [2, 2, 2], "armed": false})"}) {
    // The last file puts the refused Pit's box round the player's start again, but unarmed, and
    // passes: the start rule minds only armed volumes, unlike the mesh rule that InAcid breaks.
    const game::levels::LevelParse r = parseLevel(level(ok), "t.json");
    EXPECT_TRUE(r) << ok << "\n" << (r ? "" : r.errors.front());
  }
}

// The navigation mesh leaves kill volumes and death zones out: paths go round them.
TEST(HazardRecords, PathsGoRoundKillVolumesAndDeathZones) {
  // Acid spans x = -9 to 1 and River x = 1 to 11, so they meet without a gap, and both cover z =
  // -1.5 to 1.5. The 30 m floor leaves about 6 m open at one end and 4 m at the other. The player
  // and the agent are on opposite sides.
  const std::string text = R"({"records": [
  {"type": "level", "name": "Moat", "floorSize": [30, 30]},
  {"type": "briefing", "text": "Round."},
  {"type": "playerStart", "position": [0, 0, -10]},
  {"type": "killVolume", "name": "Acid", "centre": [-4, 0.5, 0], "size": [10, 1, 3]},
  {"type": "deathZone", "name": "River", "centre": [6, 0.5, 0], "size": [10, 1, 3], "respawn": [0, 0, -12]},
  {"type": "agent", "name": "Across", "position": [0, 0, 8], "faction": 2}
]})";
  const game::levels::LevelParse r = parseLevel(text, "m.json");
  ASSERT_TRUE(r) << r.errors.front();
  engine::nav::NavGeometry geometry;
  // The level already carries its own `space`; baking a mesh from the same level lets the test put
  // the same points to both.
  game::levels::addNavigationGeometry(*r.level, geometry);
  const engine::nav::NavMeshResult baked = engine::nav::NavMesh::bake(geometry);
  ASSERT_TRUE(baked) << baked.error;
  for (const glm::vec3& inside : {glm::vec3(-4, 0, 0), glm::vec3(6, 0, 0)}) {
    EXPECT_FALSE(baked.mesh->isOnMesh(inside));
    // The level's space has to agree with the baked mesh, or a position could be accepted by one
    // and refused by the other.
    EXPECT_FALSE(r.level->space.onNavigation(inside, 0.4f));
  }
  // Together they bar x = -9 to 11 (and 0.4 m more each side): the path goes round one end.
  const engine::nav::PathResult path = baked.mesh->findPath({0, 0, -10}, {0, 0, 8});
  ASSERT_EQ(path.status, engine::nav::PathStatus::Complete);
  for (const glm::vec3& c : path.corners) EXPECT_FALSE(std::abs(c.z) < 1.5f && c.x > -9.4f && c.x < 11.4f) << c.x;
  // The straight line from z = -10 to z = 8 is 18 m. Its two ends lie outside the barred band, so
  // it would pass the corner check above; the length is what proves a detour. Round the end at x =
  // -9.4 the path is about 27 m, well over the 20 asked for.
  EXPECT_GT(path.length, 18.0f + 2.0f);
  // An empty list means that the agent beyond the moat still counts as reachable by the way round.
  EXPECT_TRUE(game::levels::checkReachable(*r.level).empty());
}

}  // namespace
