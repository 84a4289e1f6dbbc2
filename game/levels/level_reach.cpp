// The reachability check: bake the level's navigation mesh and find a path from the player's start to each
// place the player or an agent must get to.
#include "game/levels/level_reach.h"

#include "game/levels/level_builder.h"
#include "game/levels/level_file.h"
#include "platform/engine/nav/nav_geometry.h"
#include "platform/engine/nav/nav_mesh.h"

namespace game::levels {

namespace {

using engine::data::Record;

// How far around a place the mesh is searched for the surface under it (a pack floats 0.5 m up, an enemy
// body's origin is its capsule's centre).
constexpr glm::vec3 kSearch{0.6f, 1.5f, 0.6f};

}  // namespace

std::vector<std::string> checkReachable(const LevelFile& level) {
  std::vector<std::string> out;
  const Record* start = level.first("playerStart");
  if (start == nullptr) return out;  // the record check has refused the file already
  engine::nav::NavGeometry geometry;
  addNavigationGeometry(level, geometry);
  const engine::nav::NavMeshResult baked = engine::nav::NavMesh::bake(geometry);
  if (!baked) {
    out.push_back(level.source + ": the navigation mesh does not bake: " + baked.error);
    return out;
  }
  const engine::nav::NavMesh& mesh = *baked.mesh;
  const engine::nav::MeshPoint from = mesh.nearestPoint(start->vec3("position"), kSearch);
  if (!from.found) {
    out.push_back(engine::data::errorAt(level.source, start->fieldPath("position"), start->lineOf("position"),
                                        "not on the navigation mesh"));
    return out;
  }
  const auto needs = [&](const Record& r, const char* field, const char* what) {
    const engine::nav::MeshPoint to = mesh.nearestPoint(r.vec3(field), kSearch);
    if (to.found && mesh.findPath(from.position, to.position).status == engine::nav::PathStatus::Complete) return;
    out.push_back(engine::data::errorAt(level.source, r.fieldPath(field), r.lineOf(field),
                                        std::string(what) + " cannot be reached from the player's start"));
  };
  for (const Record* e : level.all("enemy"))
    if (e->boolean("countsForKill")) needs(*e, "position", "the enemy");
  for (const Record* a : level.all("agent"))
    if (a->integer("faction") != 1 && a->boolean("countsForKill") && !level.isTemplate(a->text("name")))
      needs(*a, "position", "the agent");
  for (const Record* s : level.all("spawner")) needs(*s, "position", "the spawner");
  for (const Record* m : level.all("moveTrigger")) needs(*m, "moveTo", "the move trigger's goal");
  for (const Record* o : level.all("objective")) needs(*o, "position", "the objective");
  for (const Record* p : level.all("healthPack")) needs(*p, "position", "the health pack");
  for (const Record* w : level.all("waypoint")) needs(*w, "position", "the waypoint");
  return out;
}

}  // namespace game::levels
