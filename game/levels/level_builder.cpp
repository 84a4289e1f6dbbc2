// Mission files into scene objects.
#include "game/levels/level_builder.h"

#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_geometry.h"

namespace game::levels {

namespace {

engine::GameObject& build(engine::GameObject& parent, const LevelFile& level, engine::Component& controller,
                          game::Level& record, game::SurvivalModeManager* survival) {
  engine::Scene& scene = parent.scene();
  engine::GameObject& root = scene.createObject(level.name(), &parent);
  root.setActive(false);
  engine::data::Problems problems;
  BuildContext ctx{scene, root, controller, record, level, problems, survival};
  const RecordRegistry& registry = levelRecords();
  for (const engine::data::Record& r : level.records)
    if (const LevelRecordType* t = registry.find(r.type); t != nullptr && t->build) t->build(r, ctx);
  for (const std::string& p : problems.lines) scene.reportError(p);
  return root;
}

}  // namespace

game::Level buildLevel(engine::GameObject& parent, const LevelFile& level, game::LevelManager& manager) {
  game::Level record;
  record.Level_Object = build(parent, level, manager, record, nullptr);
  record.No_of_Enemies = level.countedEnemies();
  record.Objective_Completed = !level.hasObjective();
  return record;
}

engine::GameObject& buildSurvivalArena(engine::GameObject& parent, const LevelFile& level,
                                       game::SurvivalModeManager& survival) {
  game::Level scratch;
  return build(parent, level, survival, scratch, &survival);
}

void addNavigationGeometry(const LevelFile& level, engine::nav::NavGeometry& out) {
  out.addGround({0.0f, 0.0f, 0.0f}, level.space.floorSize.x, level.space.floorSize.y);
  for (const SolidBox& b : level.space.solids) out.addObstacle({b.centre, b.size * 0.5f});
}

}  // namespace game::levels
