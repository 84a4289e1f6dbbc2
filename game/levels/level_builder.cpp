// Mission files into scene objects.
#include "game/levels/level_builder.h"

#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_geometry.h"

namespace game::levels {

game::Level buildLevel(engine::GameObject& parent, const LevelFile& level, game::LevelManager& manager) {
  engine::Scene& scene = parent.scene();
  engine::GameObject& root = scene.createObject(level.name(), &parent);
  root.setActive(false);
  game::Level record;
  record.Level_Object = root;
  engine::data::Problems problems;
  BuildContext ctx{scene, root, manager, record, level, problems};
  const RecordRegistry& registry = levelRecords();
  for (const engine::data::Record& r : level.records)
    if (const LevelRecordType* t = registry.find(r.type); t != nullptr && t->build) t->build(r, ctx);
  record.No_of_Enemies = level.countedEnemies();
  record.Objective_Completed = !level.hasObjective();
  for (const std::string& p : problems.lines) scene.reportError(p);
  return record;
}

void addNavigationGeometry(const LevelFile& level, engine::nav::NavGeometry& out) {
  out.addGround({0.0f, 0.0f, 0.0f}, level.space.floorSize.x, level.space.floorSize.y);
  for (const SolidBox& b : level.space.solids) out.addObstacle({b.centre, b.size * 0.5f});
}

}  // namespace game::levels
