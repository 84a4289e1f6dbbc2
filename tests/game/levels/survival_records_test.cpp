// The survival arena's file and the prop records: the shipped arena passes; a survival file builds the controller's
// vehicle, spawn points, waves and enemy template, and the explosives, objective, zones and kill trigger their
// components; each rule of the check refuses a small bad file naming the record and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/ai.h"
#include "game/flow/car.h"
#include "game/flow/level_manager.h"
#include "game/flow/survival_mode_manager.h"
#include "game/flow/zone_triggers.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_file.h"
#include "game/world/props/explosive_object.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace {

using game::levels::LevelKind;
using game::levels::parseLevel;

// The four corners make a closed square: the leg from the last point back to the first counts too,
// which gives 4 x 16 = 64 m in the summary line. Every leg keeps 8 m from the middle, so the route
// clears the Tower, whose sides reach only 1.5 m.
constexpr const char* kRoute = R"([[-8, 0, -8], [8, 0, -8], [8, 0, 8], [-8, 0, 8]])";
// Exactly six points, the fewest the check accepts, so dropping any one of them makes a bad file.
// They lie on the 40 m floor, whose edges are at 20, and well outside the route square at 8.
constexpr const char* kSpawns = R"([[0, 0, 16], [16, 0, 0], [0, 0, -16], [-16, 0, 0], [14, 0, 14], [-14, 0, -14]])";

// A small valid arena; the survival record's fields can be replaced one by one, and `extra` records appended.
std::string arena(const std::string& extra = "", const std::string& route = kRoute, const std::string& spawns = kSpawns,
                  const std::string& waves = "[3, 5, 8]", const std::string& enemy = "Raider") {
  // The arguments are pasted in as raw JSON, so `extra` must begin with a comma. The fixed records
  // take indices 0 to 4 (level, survival, Raider, Friend, Tower); the first extra record is
  // therefore records[5], and the survival record is records[1]. The expected errors below depend
  // on this order.
  return R"({"records": [
  {"type": "level", "name": "Arena", "floorSize": [40, 40]},
  {"type": "survival", "speed": 4, "route": )" +
         route + R"(, "spawnPoints": )" + spawns + R"(, "waves": )" + waves + R"(, "enemy": ")" + enemy + R"("},
  {"type": "agent", "name": "Raider", "position": [0, 0, 16], "faction": 2, "hitPoints": 40},
  {"type": "agent", "name": "Friend", "position": [4, 0, 0], "faction": 1},
  {"type": "box", "name": "Tower", "centre": [0, 2, 0], "size": [3, 4, 3]})" +
         extra + "\n]}";
}

// The mission counterpart of arena(), with the same comma rule for `extra`. Its five fixed records
// again put the first extra one at records[5]. The Wall fills x -2..2, y 0..2, z 4.5..5.5, which
// the cases about standing inside geometry rely on.
std::string mission(const std::string& extra = "") {
  return R"({"records": [
  {"type": "level", "name": "Yard", "floorSize": [30, 30]},
  {"type": "briefing", "text": "Win."},
  {"type": "playerStart", "position": [0, 0, -10]},
  {"type": "box", "name": "Wall", "centre": [0, 1, 5], "size": [4, 2, 1]},
  {"type": "enemy", "name": "Guard", "position": [6, 0, 8]})" +
         extra + "\n]}";
}

TEST(SurvivalFile, TheShippedArenaPassesAndAFileWithASurvivalRecordIsTakenForOne) {
  engine::content::setFolder({});
  // The kind is demanded here, while the parse of arena() below passes none and has to work it out
  // from the records.
  const game::levels::LevelParse shipped = game::levels::loadLevel(game::levels::survivalFile(), LevelKind::Survival);
  ASSERT_TRUE(shipped) << shipped.errors.front();
  // This pins the content of the shipped file: a change to its waves, spawn points, route, speed
  // or floor size needs this text changed as well.
  EXPECT_EQ(game::levels::summaryLine(*shipped.level),
            "Survival: 4 waves (3, 5, 8, 10), 8 spawn points, a 80 m route at 3 m/s, 64 x 64 m");

  const game::levels::LevelParse small = parseLevel(arena(), "a.json");
  ASSERT_TRUE(small) << small.errors.front();
  EXPECT_EQ(small.level->kind, LevelKind::Survival);
  EXPECT_EQ(game::levels::summaryLine(*small.level),
            "Arena: 3 waves (3, 5, 8), 6 spawn points, a 64 m route at 4 m/s, 40 x 40 m");
  // With no kind given and no survival record present, the text is taken for a mission.
  EXPECT_EQ(parseLevel(mission(), "m.json").level->kind, LevelKind::Mission);
}

// Each case spoils one thing in an otherwise valid file, so the first error reported has to come
// from the rule under test.
TEST(SurvivalFile, EachRuleRefusesABadFileNamingTheRecordAndField) {
  struct Case {
    std::string text;
    std::string error;
    // The kind the file is parsed as; it also selects the source name that the expected error
    // starts with. A survival record in a mission file is only refused when Mission is stated,
    // because a file parsed without a kind would be taken for a survival file.
    LevelKind kind = LevelKind::Survival;
  };
  // The numbers follow from the two base files. A two-point route from (-8, -8) to (8, 8) crosses
  // the Tower at the origin. The point at z 19 is still on the floor, which ends at 20, but the
  // vehicle there is not. Spawn point (0, 0, 1) is inside the Tower, (0, 0, 25) is beyond the
  // floor, and (0, 0, -8) lies on the first leg. The pit at x 7..9, z -1..1 straddles the leg
  // along x = 8. In the mission, (1, 0, 5) and (0, 0, 5) are both inside the Wall.
  const std::vector<Case> cases = {
      {arena("", kRoute, kSpawns, "[3, 5]"),
       "a.json: records[1].waves: needs at least three waves (after the last, the last three repeat), got 2"},
      {arena("", kRoute, R"([[0, 0, 16], [16, 0, 0], [0, 0, -16], [-16, 0, 0], [14, 0, 14]])"),
       "a.json: records[1].spawnPoints: needs at least six spawn points, got 5"},
      {arena("", kRoute, kSpawns, "[3, 0, 8]"), "a.json: records[1].waves[1]: must be 1 to 1000, got 0"},
      {arena("", "[[0, 0, -8]]"), "a.json: records[1].route: needs at least two points, got 1"},
      {arena("", R"([[-8, 0, -8], [8, 0, 8]])"),
       "a.json: records[1].route: from route[0] to route[1] the vehicle runs into a solid"},
      {arena("", R"([[-8, 0, -8], [8, 0, -8], [8, 0, 19], [-8, 0, 8]])"),
       "a.json: records[1].route: from route[1] to route[2] the vehicle leaves the floor"},
      {arena("", R"([[-8, 2, -8], [8, 0, -8], [8, 0, 8], [-8, 0, 8]])"),
       "a.json: records[1].route: route[0] is not on the floor (y 0)"},
      {arena("", kRoute, R"([[0, 0, 16], [16, 0, 0], [0, 0, -16], [-16, 0, 0], [14, 0, 14], [0, 0, 1]])"),
       "a.json: records[1].spawnPoints: spawnPoints[5]: an enemy would stand inside geometry"},
      {arena("", kRoute, R"([[0, 0, 16], [16, 0, 0], [0, 0, -16], [-16, 0, 0], [14, 0, 14], [0, 0, 25]])"),
       "a.json: records[1].spawnPoints: spawnPoints[5] is off the navigation mesh"},
      {arena("", kRoute, R"([[0, 0, 16], [16, 0, 0], [0, 0, -16], [-16, 0, 0], [14, 0, 14], [0, 0, -8]])"),
       "a.json: records[1].spawnPoints: spawnPoints[5] lies on the vehicle's route"},
      {arena("", kRoute, kSpawns, "[3, 5, 8]", "Friend"),
       "a.json: records[1].enemy: 'Friend' is on the player's side (faction 1); the waves need a foe"},
      {arena("", kRoute, kSpawns, "[3, 5, 8]", "Nobody"), "a.json: records[1].enemy: no record is named 'Nobody'"},
      {arena(R"(, {"type": "briefing", "text": "Survive."})"),
       "a.json: records[5].type: a briefing record belongs in a mission file, not a survival file"},
      {mission(R"(, {"type": "agent", "name": "R", "position": [-6, 0, 8], "faction": 2},
  {"type": "survival", "waves": [1, 2, 3], "enemy": "R"})"),
       "m.json: records[6].type: a survival record belongs in a survival file, not a mission file", LevelKind::Mission},
      {R"({"records": [{"type": "level", "name": "A"}, {"type": "box", "name": "B", "centre": [9, 1, 9], "size": [1, 2, 1]}]})",
       "a.json: records: needs a survival record"},
      // The props and zones.
      {arena(R"(, {"type": "killTrigger", "name": "Pit", "centre": [8, 0, 0], "size": [2, 2, 2]})"),
       "a.json: records[5].centre: the vehicle's route passes through it: the player would count as a kill"},
      {mission(R"(, {"type": "killTrigger", "name": "Pit", "centre": [8, 0, 0], "size": [2, 2, 2]})"),
       "m.json: records[5].type: a killTrigger record belongs in a survival file, not a mission file",
       LevelKind::Mission},
      {arena(
           R"(, {"type": "deathZone", "name": "Drop", "centre": [16, 0, 16], "size": [2, 2, 2], "respawn": [0, 0, 9]})"),
       "a.json: records[5].type: a deathZone record belongs in a mission file, not a survival file"},
      {arena(R"(, {"type": "explosive", "name": "Depot", "position": [16, 0, 8], "objective": true})"),
       "a.json: records[5].objective: the survival arena has no objective"},
      {mission(R"(, {"type": "explosive", "name": "Drum", "position": [1, 0, 5]})"),
       "m.json: records[5].position: inside geometry", LevelKind::Mission},
      {mission(R"(, {"type": "explosive", "name": "Drum", "position": [1, 0.8, 9]})"),
       "m.json: records[5].position: not standing on the floor", LevelKind::Mission},
      {mission(R"(, {"type": "explosive", "name": "Drum", "position": [1, 0, 9], "radius": 0})"),
       "m.json: records[5].radius: must be above 0 and at most 100, got 0", LevelKind::Mission},
      {mission(R"(, {"type": "explosive", "name": "Drum", "position": [1, 0, 9], "healthBar": false})"),
       "m.json: records[5].healthBar: only an objective carries a health bar", LevelKind::Mission},
      {mission(R"(, {"type": "objective", "position": [-6, 0.5, 8]},
  {"type": "explosive", "name": "Depot", "position": [6, 0, 0], "objective": true})"),
       "m.json: records[6].objective: the mission already has an objective record; a mission has one kind of "
       "objective",
       LevelKind::Mission},
      {mission(
           R"(, {"type": "deathZone", "name": "Drop", "centre": [-8, 1, 8], "size": [4, 2, 4], "respawn": [-8, 0, 8]})"),
       "m.json: records[5].respawn: inside the zone itself: the player would be sent back for ever",
       LevelKind::Mission},
      {mission(
           R"(, {"type": "deathZone", "name": "Drop", "centre": [0, 1, -10], "size": [4, 2, 4], "respawn": [8, 0, 8]})"),
       "m.json: records[5].centre: the player would start inside this zone", LevelKind::Mission},
      {mission(
           R"(, {"type": "deathZone", "name": "Drop", "centre": [8, 1, 8], "size": [2, 2, 2], "respawn": [0, 0, 5]})"),
       "m.json: records[5].respawn: the player would stand inside geometry", LevelKind::Mission},
  };
  for (const Case& c : cases) {
    // The whole file text is printed on a failure, since the cases have no names. A failed
    // ASSERT_FALSE leaves the test, so the cases after it do not run.
    SCOPED_TRACE(c.text);
    const char* source = c.kind == LevelKind::Survival ? "a.json" : "m.json";
    const game::levels::LevelParse r = parseLevel(c.text, source, c.kind);
    ASSERT_FALSE(r);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: the result is 0 when the error begins with the expected text and npos otherwise.
    // Whatever follows the prefix, such as a line number, is left unchecked.
    EXPECT_EQ(r.errors.front().rfind(c.error, 0), 0u) << r.errors.front();
  }
}

TEST(SurvivalFile, BuildingItGivesTheControllerItsVehicleSpawnPointsWavesAndEnemy) {
  // Both extra records keep clear of the route: the pit covers x 15.5..18.5 and z -18.5..-15.5, so
  // the rule against a kill trigger on the vehicle's path is not broken.
  const game::levels::LevelParse r =
      parseLevel(arena(R"(, {"type": "explosive", "name": "Drum", "position": [16, 0, 8]},
  {"type": "killTrigger", "name": "Pit", "centre": [17, 0.5, -17], "size": [3, 1, 3]})"),
                 "a.json");
  ASSERT_TRUE(r) << r.errors.front();
  engine::LogSink::setEcho(false);
  engine::World world({40});
  // Physics joins the world before the arena is built, so the colliders of the props are created
  // in a world that already has it.
  world.addSystem<engine::PhysicsSystem>();
  engine::GameObject& levels = world.createObject("Levels");
  // The controller is made by the test and handed to the builder, which fills in its fields; the
  // arena's objects go under the separate Levels object.
  auto& survival = world.createObject("Controller").addComponent<game::SurvivalModeManager>();
  engine::GameObject& root = game::levels::buildSurvivalArena(levels, *r.level, survival);
  EXPECT_EQ(root.name, "Arena");
  EXPECT_EQ(survival.WayNumbering, (std::vector<int>{3, 5, 8}));
  ASSERT_EQ(survival.GenerationPoints.size(), 6u);
  // Index 4 is the fifth point of kSpawns, which shows that the file's order is kept.
  EXPECT_EQ(survival.GenerationPoints[4]->position(), glm::vec3(14, 0, 14));
  // An assertion rather than an expectation, because the next line goes through this reference.
  ASSERT_TRUE(survival.Car);
  const auto* car = survival.Car->getComponent<game::Car>();
  ASSERT_NE(car, nullptr);
  // The route holds just the file's four corners; the closing leg is not stored as a repeated
  // fifth point.
  EXPECT_EQ(car->route.size(), 4u);
  EXPECT_FLOAT_EQ(car->speed, 4.0f);
  // The template is not placed; the friend is, and its death counts nothing in the arena.
  EXPECT_EQ(root.transform().find("Raider"), nullptr);
  ASSERT_NE(root.transform().find("Friend"), nullptr);
  // The kill trigger and the explosive are direct children of the arena's root, found by their
  // record names, and each is recognised by the component its record type builds.
  EXPECT_EQ(root.transform().find("Pit")->gameObject().getComponent<game::CollisionDetection>() != nullptr, true);
  EXPECT_NE(root.transform().find("Drum")->gameObject().getComponent<game::ExplosiveObject>(), nullptr);

  // The record names one enemy, so there is one template; the size is asserted before element 0 is
  // used.
  ASSERT_EQ(survival.EnemyTemplates.size(), 1u);
  // The template is checked through a spawned copy, as a wave would use it. The quaternion takes w
  // first, so this is no rotation.
  engine::GameObject& raider =
      world.instantiate(survival.EnemyTemplates[0], {0, 0, 16}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  const auto* ai = raider.getComponent<game::AI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->factionNum, 2);
  EXPECT_FLOAT_EQ(raider.getComponent<kit::KitNpcDamage>()->hitPoints, 40.0f);
  // The builder ties nothing to the template's death event, so a copy starts with no listeners.
  // Anything that counts kills in the arena has to get its count another way or attach itself
  // after the spawn.
  EXPECT_EQ(raider.getComponent<kit::KitNpcDamage>()->deathEvent.listenerCount(), 0u);
}

TEST(PropRecords, ExplosivesTheObjectiveAndTheRespawnZoneBuildTheirComponents) {
  // The zone covers x and z 9..11, with its respawn point far outside it and the player's start,
  // so both deathZone rules hold.
  const game::levels::LevelParse r = parseLevel(mission(R"(,
  {"type": "explosive", "name": "Drum", "position": [6, 0, 0], "hitPoints": 30, "radius": 5, "damageDelay": 0.5},
  {"type": "explosive", "name": "Depot", "position": [-6, 0, 0], "objective": true, "hitPoints": 300},
  {"type": "deathZone", "name": "Drop", "centre": [10, 1, 10], "size": [2, 2, 2], "respawn": [-8, 0, -8]})"),
                                                "m.json");
  ASSERT_TRUE(r) << r.errors.front();
  // No objective record is present; the kind comes from the explosive marked as objective. The
  // plain Drum does not affect it.
  EXPECT_EQ(r.level->objectiveKind(), "destroy");
  EXPECT_EQ(game::levels::summaryLine(*r.level), "Yard: 1 enemy, objective destroy, 30 x 30 m");
  engine::LogSink::setEcho(false);
  engine::World world({40});
  world.addSystem<engine::PhysicsSystem>();
  engine::GameObject& levels = world.createObject("Levels");
  auto& manager = world.createObject("Manager").addComponent<game::LevelManager>();
  const game::Level level = game::levels::buildLevel(levels, *r.level, manager);
  EXPECT_FALSE(level.Objective_Completed) << "destroying the depot is the objective";
  // The level is switched on and the world stepped once before anything is looked up, so the
  // raycast below meets a level that is in play.
  level.Level_Object->setActive(true);
  world.step();
  // Paths are relative to the level's root, which is named after the level record. The lambda
  // returns a reference, and ASSERT macros only work in functions returning void, so a missing
  // path is reported with EXPECT.
  const auto find = [&](const char* path) -> engine::GameObject& {
    engine::Transform* t = levels.transform().find(std::string("Yard/") + path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  };

  engine::GameObject& drum = find("Drum");
  const auto* e = drum.getComponent<game::ExplosiveObject>();
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->hitPoints, 30.0f);
  EXPECT_FLOAT_EQ(e->radius, 5.0f);
  EXPECT_FLOAT_EQ(e->damageDelay, 0.5f);
  EXPECT_EQ(drum.layer(), 0);
  EXPECT_NE(drum.getComponent<engine::AudioSource>(), nullptr);
  EXPECT_NE(drum.getComponent<engine::MeshRenderer>(), nullptr);
  // Its mesh collider faces out: a shot from the side stops on it.
  ASSERT_NE(drum.getComponent<engine::MeshCollider>(), nullptr);
  engine::RaycastHit hit;
  // The ray starts at z -5 and runs along +z at a height of 0.45 m towards the drum centred on z
  // 0. A distance of 4.7 puts the hit at z -0.3, on the near side; 10 m is more than enough reach.
  ASSERT_TRUE(engine::Physics::raycast({6, 0.45f, -5}, {0, 0, 1}, hit, 10.0f));
  EXPECT_EQ(hit.gameObject, &drum);
  EXPECT_NEAR(hit.distance, 4.7f, 0.02f);

  engine::GameObject& depot = find("Depot");
  EXPECT_EQ(depot.tag, "Destroy");
  // Guards the two child lookups below. Child order matters here: the wreck comes first and the
  // health bar second.
  ASSERT_GE(depot.transform().childCount(), 2u);
  EXPECT_EQ(depot.transform().child(0)->gameObject().name, "Wreck");
  // The wreck is built along with the depot but stays switched off while the depot is whole.
  EXPECT_FALSE(depot.transform().child(0)->gameObject().activeSelf());
  engine::GameObject& bar = depot.transform().child(1)->gameObject();
  ASSERT_NE(bar.getComponent<game::objectveHealth>(), nullptr);
  // Compares addresses: the bar must read this depot's own explosive component and not that of the
  // Drum.
  EXPECT_EQ(bar.getComponent<game::objectveHealth>()->Script1.get(), depot.getComponent<game::ExplosiveObject>());
  EXPECT_EQ(bar.getComponent<engine::Canvas>()->mode, engine::CanvasMode::World);

  const auto* zone = find("Drop").getComponent<game::deathZone>();
  ASSERT_NE(zone, nullptr);
  // A trigger lets the player enter the volume instead of being stopped at its side.
  EXPECT_TRUE(find("Drop").getComponent<engine::BoxCollider>()->isTrigger());
  // The file gives the respawn point on the floor, at y 0; the builder raises it by 1.05 m, while
  // x and z stay as written.
  EXPECT_EQ(zone->Player_Postion->position(), glm::vec3(-8, 1.05f, -8));
}

}  // namespace
