// Mission level descriptions and their builder.
#include "app/gameplay_levels.h"

#include <cmath>

#include "game/flow/level_manager.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_geometry.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/kit_health_pickup.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace app {
namespace {

// Used as a full height: a wall's centre goes at half of it, so the wall stands from y = 0 up to y
// = 3.
constexpr float kWallHeight = 3.0f;
constexpr float kEnemyHeight = 1.8f;
// The collider takes this radius with the full kEnemyHeight, so an enemy is 0.8 m across and 1.8 m
// tall.
constexpr float kEnemyRadius = 0.4f;
constexpr glm::vec4 kFloorColor{0.32f, 0.34f, 0.30f, 1.0f};
constexpr glm::vec4 kEnemyColor{0.70f, 0.18f, 0.15f, 1.0f};
constexpr glm::vec4 kObjectiveColor{0.20f, 0.75f, 0.30f, 1.0f};

// The outer walls of a floor of `w` by `d` metres, centred on the origin.
std::vector<BoxDesc> perimeter(float w, float d) {
  const glm::vec4 c{0.55f, 0.52f, 0.48f, 1.0f};
  return {
      {"WallNorth", {0, kWallHeight / 2, d / 2}, {w, kWallHeight, 0.5f}, c},
      {"WallSouth", {0, kWallHeight / 2, -d / 2}, {w, kWallHeight, 0.5f}, c},
      {"WallEast", {w / 2, kWallHeight / 2, 0}, {0.5f, kWallHeight, d}, c},
      {"WallWest", {-w / 2, kWallHeight / 2, 0}, {0.5f, kWallHeight, d}, c},
  };
}

std::vector<MissionLevelDesc> makeLevels() {
  // Mission 0, the yard: three guards behind cover and the medical supplies by the north wall.
  MissionLevelDesc yard;
  yard.name = "Mission0";
  yard.briefing = "Clear the yard: eliminate the three guards and secure the medical supplies by the north wall.";
  yard.playerStart = {0.0f, 0.0f, -15.0f};
  yard.playerYaw = 0.0f;
  yard.floorSize = {40.0f, 40.0f};
  // floorSize is a 2D vector, so its y is the floor's length along z.
  yard.walls = perimeter(yard.floorSize.x, yard.floorSize.y);
  const glm::vec4 cover{0.45f, 0.40f, 0.32f, 1.0f};
  // A box is placed by its centre, so one that rests on the floor needs y at half its height: 1.5
  // m tall gives 0.75. This one spans z 3.7 to 4.3, between the player's start at z = -15 and
  // Enemy0 at z = 6.
  yard.walls.push_back({"CoverLeft", {-6.0f, 0.75f, 4.0f}, {4.0f, 1.5f, 0.6f}, cover});
  yard.walls.push_back({"CoverRight", {6.0f, 0.75f, 6.0f}, {4.0f, 1.5f, 0.6f}, cover});
  yard.walls.push_back({"Crate", {3.0f, 0.6f, 12.0f}, {1.2f, 1.2f, 1.2f}, {0.55f, 0.42f, 0.25f, 1.0f}});
  yard.enemies = {
      {"Enemy0", {-6.0f, 0.0f, 6.0f}, 180.0f, 100.0f},
      {"Enemy1", {6.0f, 0.0f, 8.0f}, 180.0f, 100.0f},
      {"Enemy2", {0.0f, 0.0f, 14.0f}, 180.0f, 100.0f},
  };
  // 2.25 m in front of the north wall's inner face (19.75 - 17.5).
  yard.objective = glm::vec3{0.0f, 0.5f, 17.5f};
  return {yard};
}

// Colliders scale with their object, so a unit box on a scaled object gets the full size.
engine::GameObject& staticBox(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                              const glm::vec3& centre, const glm::vec3& size, const glm::vec4& color) {
  engine::GameObject& go = scene.createObject(name, &parent);
  go.transform().setLocalPosition(centre);
  go.transform().setLocalScale(size);
  go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, color);
  go.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
  return go;
}

}  // namespace

const std::vector<MissionLevelDesc>& missionLevels() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<MissionLevelDesc> levels = makeLevels();
  return levels;
}

// Stops at the first problem, so a description with several faults reports them one at a time. The
// name is tested first because every later message quotes it.
std::string checkMissionLevel(const MissionLevelDesc& level) {
  if (level.name.empty()) return "level without a name";
  const std::string where = "level '" + level.name + "': ";
  if (level.briefing.empty()) return where + "briefing is empty";
  // Written as !(x > 0) rather than x <= 0 so that NaN is refused too.
  if (!(level.floorSize.x > 0.0f) || !(level.floorSize.y > 0.0f)) return where + "floorSize must be > 0";
  for (const BoxDesc& b : level.walls) {
    if (b.name.empty()) return where + "a wall without a name";
    if (!(b.size.x > 0.0f) || !(b.size.y > 0.0f) || !(b.size.z > 0.0f))
      return where + "wall '" + b.name + "': size must be > 0 on every axis";
  }
  // Compares x and z with half the floor and ignores height. The edge itself counts as off: on a
  // 40 m floor 19.9 passes and 20 does not. Walls are not considered.
  const auto onFloor = [&](const glm::vec3& p) {
    return std::abs(p.x) < level.floorSize.x / 2 && std::abs(p.z) < level.floorSize.y / 2;
  };
  for (const EnemyDesc& e : level.enemies) {
    if (e.name.empty()) return where + "an enemy without a name";
    if (!(e.hitPoints > 0.0f)) return where + "enemy '" + e.name + "': hitPoints must be > 0";
    if (!onFloor(e.position)) return where + "enemy '" + e.name + "' is off the floor";
  }
  if (!onFloor(level.playerStart)) return where + "playerStart is off the floor";
  if (level.objective && !onFloor(*level.objective)) return where + "objective is off the floor";
  return {};
}

void addNavigationGeometry(const MissionLevelDesc& level, engine::nav::NavGeometry& out) {
  out.addGround({0.0f, 0.0f, 0.0f}, level.floorSize.x, level.floorSize.y);
  // Obstacles take half extents while BoxDesc holds full ones: the 1.2 m crate goes in as 0.6.
  for (const BoxDesc& b : level.walls) out.addObstacle({b.centre, b.size * 0.5f});
}

game::Level buildMissionLevel(engine::GameObject& parent, const MissionLevelDesc& level, game::LevelManager& manager) {
  engine::Scene& scene = parent.scene();
  engine::GameObject& root = scene.createObject(level.name, &parent);
  // Switched off before it has any children, so the level is never active while half built. It is
  // returned still off.
  root.setActive(false);

  // The slab is 1 m thick and centred at -0.5, which puts its top at y = 0, where feet and walls
  // stand.
  staticBox(scene, root, "Floor", {0.0f, -0.5f, 0.0f}, {level.floorSize.x, 1.0f, level.floorSize.y}, kFloorColor);
  for (const BoxDesc& b : level.walls) staticBox(scene, root, b.name, b.centre, b.size, b.color);

  game::Level record;
  // Must equal the number of bodies bound to EnemyKilled below; both come from the same list, so
  // the yard gives 3.
  record.No_of_Enemies = static_cast<int>(level.enemies.size());
  for (const EnemyDesc& e : level.enemies) {
    engine::GameObject& enemy = scene.createObject(e.name, &root);
    enemy.setLayer(kit::kNpcLayer);
    // The description gives the feet, but the capsule is placed by its middle, so it is raised by
    // half its height, 0.9 m.
    enemy.transform().setLocalPosition(e.position + glm::vec3(0.0f, kEnemyHeight / 2, 0.0f));
    enemy.transform().setLocalRotation(engine::math::euler(0.0f, e.yaw, 0.0f));
    enemy.addComponent<engine::CapsuleCollider>(kEnemyRadius, kEnemyHeight);
    enemy.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Capsule, kEnemyColor);
    auto& damage = enemy.addComponent<kit::KitNpcDamage>();
    damage.hitPoints = e.hitPoints;
    damage.bodyLifetime = 5.0f;
    // The method is bound by name, so renaming it in LevelManager means changing this string. A
    // failed bind is reported on the scene and the build goes on.
    if (const engine::Status bound = damage.deathEvent.bind(manager, "EnemyKilled"); !bound)
      scene.reportError("level '" + level.name + "': " + bound.message);
  }

  // Without an objective nothing could ever be picked up, so the record starts with it already
  // met.
  record.Objective_Completed = !level.objective.has_value();
  if (level.objective) {
    engine::GameObject& pack = scene.createObject("Objective", &root);
    pack.tag = "Usable";
    pack.transform().setLocalPosition(*level.objective);
    pack.addComponent<kit::KitHealthPickup>().pickupRadius = 0.9f;
    // The mesh sits on a child so that its half scale leaves the pack's own transform alone.
    engine::GameObject& look = scene.createObject("Mesh", &pack);
    look.transform().setLocalScale(glm::vec3(0.5f));
    look.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, kObjectiveColor);
  }

  // A bare marker without components: only its position and yaw matter, and the record hands it to
  // the manager.
  engine::GameObject& start = scene.createObject("PlayerStart", &root);
  start.transform().setLocalPosition(level.playerStart);
  start.transform().setLocalRotation(engine::math::euler(0.0f, level.playerYaw, 0.0f));

  record.Level_Object = root;
  record.Player_Postion = start;
  return record;
}

}  // namespace app
