// Levels above the floor: platforms, stairs and ramps. The check's idea of where a body stands agrees with the
// navigation mesh baked from the same file, a path climbs to the upper storey, each rule refuses a small bad file,
// and the reachability check finds what cannot be got to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/levels/level_builder.h"
#include "game/levels/level_file.h"
#include "game/levels/level_reach.h"
#include "platform/engine/nav/nav_geometry.h"
#include "platform/engine/nav/nav_mesh.h"

namespace {

using game::levels::parseLevel;

// A deck 3 m up (x -8..8, z 8..16), a flight of fifteen steps on its west side and a ramp on its east side.
std::string storeys(const std::string& extra = "") {
  return R"({"records": [
  {"type": "level", "name": "Storeys", "floorSize": [40, 40]},
  {"type": "briefing", "text": "Up."},
  {"type": "playerStart", "position": [0, 0, -15]},
  {"type": "platform", "name": "Deck", "centre": [0, 1.5, 12], "size": [16, 3, 8]},
  {"type": "stairs", "name": "Stair", "start": [-5, 0, 2.75], "direction": "+z", "steps": 15, "rise": 0.2,
   "run": 0.35},
  {"type": "ramp", "name": "Ramp", "from": [5, 0, 1], "to": [5, 3, 8]})" +
         extra + "\n]}";
}

struct Probe {
  const char* where;
  glm::vec3 feet;
  bool standable;
};

TEST(Structures, TheChecksStandingRuleAgreesWithTheBakedMesh) {
  const game::levels::LevelParse r = parseLevel(storeys(), "s.json");
  ASSERT_TRUE(r) << r.errors.front();
  engine::nav::NavGeometry geometry;
  game::levels::addNavigationGeometry(*r.level, geometry);
  const engine::nav::NavMeshResult baked = engine::nav::NavMesh::bake(geometry);
  ASSERT_TRUE(baked) << baked.error;

  const std::vector<Probe> probes = {
      {"the deck's middle", {0, 3, 12}, true},
      {"the floor inside the deck", {0, 0, 12}, false},
      {"the floor in front of the deck", {0, 0, 5}, true},
      {"the eighth step's tread", {-5, 1.6f, 5.37f}, true},
      {"the eighth step's tread, near its open side", {-6.3f, 1.6f, 5.37f}, false},
      {"the floor against the stair's side", {-3.3f, 0, 5.7f}, false},
      {"the ramp's middle", {5, 1.5, 4.5}, true},
      {"the floor against the ramp's high side", {6.7f, 0, 6}, false},
      {"the floor under the ramp", {5, 0, 6}, false},
      {"the floor beside the ramp's foot", {7.5f, 0, 1.5f}, true},
      {"the deck, against its open edge", {7.8f, 3, 12}, false},
      {"in the air beside the deck", {0, 3, 6}, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.where);
    EXPECT_EQ(r.level->space.onNavigation(p.feet, 0.4f), p.standable);
    EXPECT_EQ(baked.mesh->isOnMesh(p.feet), p.standable);
  }

  // Both ways up lead from the start to the deck: the path climbs the three metres.
  const engine::nav::PathResult path = baked.mesh->findPath({0, 0, -15}, {0, 3, 12});
  ASSERT_EQ(path.status, engine::nav::PathStatus::Complete);
  float highest = -1.0f;
  for (const glm::vec3& c : path.corners) highest = std::max(highest, c.y);
  EXPECT_NEAR(highest, 3.0f, 0.3f);
  EXPECT_TRUE(game::levels::checkReachable(*r.level).empty());
}

TEST(Structures, EachRuleRefusesABadFileNamingTheRecordAndField) {
  struct Case {
    std::string extra;
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"(, {"type": "ramp", "name": "Steep", "from": [-12, 0, -5], "to": [-12, 3, -3]})",
       "s.json: records[6].to: the slope is 56 degrees; walkers manage at most 35 (line 8)"},
      {R"(, {"type": "ramp", "name": "Stub", "from": [-12, 0, -5], "to": [-12, 0.1, -4.8]})",
       "s.json: records[6].to: must lie at least 0.5 m from `from` along the ground (line 8)"},
      {R"(, {"type": "stairs", "name": "Float", "start": [-12, 2, -5]})",
       "s.json: records[6].start: does not stand on the floor or a platform (line 8)"},
      {R"(, {"type": "stairs", "name": "Tall", "start": [-12, 0, -5], "rise": 0.25})",
       "s.json: records[6].rise: must be above 0 and at most 0.2, got 0.25 (line 8)"},
      {R"(, {"type": "platform", "name": "Away", "centre": [30, 1, 0], "size": [2, 2, 2]})",
       "s.json: records[6].centre: outside the floor (line 8)"},
      {R"(, {"type": "agent", "name": "Under", "position": [0, 0, 12], "faction": 2})",
       "s.json: records[6].position: the agent would stand inside geometry (line 8)"},
      {R"(, {"type": "agent", "name": "Edge", "position": [7.8, 3, 12], "faction": 2})",
       "s.json: records[6].position: off the navigation mesh (off the floor or against a solid) (line 8)"},
      {R"(, {"type": "agent", "name": "Air", "position": [0, 3, 6], "faction": 2})",
       "s.json: records[6].position: off the navigation mesh (off the floor or against a solid) (line 8)"},
      {R"(, {"type": "platform", "name": "Top", "centre": [0, 3.1, 12], "size": [2, 0.2, 2], "material": "gold"})",
       "s.json: records[6].material: unknown material 'gold' (line 8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    const game::levels::LevelParse r = parseLevel(storeys(c.extra), "s.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.errors.front(), c.error);
  }
  // Standing on the deck, on a tread and on the ramp are all fine.
  const game::levels::LevelParse up = parseLevel(storeys(R"(,
  {"type": "agent", "name": "OnDeck", "position": [2, 3, 13], "faction": 2},
  {"type": "agent", "name": "OnStair", "position": [-5, 1.6, 5.37], "faction": 2},
  {"type": "objective", "position": [5, 2, 4.5]})"),
                                                 "s.json");
  ASSERT_TRUE(up) << up.errors.front();
  EXPECT_TRUE(game::levels::checkReachable(*up.level).empty());
}

TEST(Structures, TheReachabilityCheckNamesWhatTheStartCannotGetTo) {
  // Without the stair and the ramp, the deck is an island.
  const std::string island = R"({"records": [
  {"type": "level", "name": "Island", "floorSize": [40, 40]},
  {"type": "briefing", "text": "Up."},
  {"type": "playerStart", "position": [0, 0, -15]},
  {"type": "platform", "name": "Deck", "centre": [0, 1.5, 12], "size": [16, 3, 8]},
  {"type": "agent", "name": "Stranded", "position": [2, 3, 13], "faction": 2},
  {"type": "agent", "name": "Friend", "position": [-2, 3, 13]},
  {"type": "enemy", "name": "Below", "position": [0, 0, 0]},
  {"type": "healthPack", "name": "Aid", "position": [3, 3.5, 11]},
  {"type": "box", "name": "Ring", "centre": [0, 1.5, -5], "size": [6, 3, 0.5]}
]})";
  const game::levels::LevelParse r = parseLevel(island, "i.json");
  ASSERT_TRUE(r) << r.errors.front();
  const std::vector<std::string> problems = game::levels::checkReachable(*r.level);
  // The friend need not be reached, and the enemy below can.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "i.json: records[4].position: the agent cannot be reached from the player's start (line 6)",
                          "i.json: records[7].position: the health pack cannot be reached from the player's start "
                          "(line 9)",
                      }));
}

}  // namespace
