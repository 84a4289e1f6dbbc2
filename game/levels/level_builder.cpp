// Mission files into scene objects.
#include "game/levels/level_builder.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_geometry.h"

namespace game::levels {

namespace {
// Inside a walkable box lower than this there is no room to stand, so the bake drops the floor inside by itself.
constexpr float kHollowHeight = 1.0f;
// How far under a walkable top the cutting obstacle stops, so the top itself stays walkable.
constexpr float kTopKept = 0.5f;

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
  for (const SolidBox& b : level.space.solids) {
    if (!b.walkableTop) {
      out.addObstacle({b.centre, b.size * 0.5f});
      continue;
    }
    // A walkable top is a surface of the bake. The bake sees a closed box as hollow, so under a top high enough to
    // stand under, the floor inside is cut out by an obstacle that stops short of the top.
    out.addBoxSurfaces({b.centre, b.size * 0.5f});
    if (b.size.y > kHollowHeight) {
      const float cut = b.size.y - kTopKept;
      out.addObstacle({b.centre - glm::vec3(0.0f, kTopKept / 2, 0.0f), glm::vec3(b.size.x, cut, b.size.z) * 0.5f});
    }
  }
  // Hazards are cut out like solids, so neither agents nor the bot are sent into them.
  for (const SolidBox& b : level.space.keepOut) out.addObstacle({b.centre, b.size * 0.5f});
  for (const RampSlab& r : level.space.ramps) {
    const RampSlab::Box slab = r.box();
    out.addBoxSurfaces({slab.centre, slab.size * 0.5f, slab.rotation});
    // The floor under the slab is cut out from where the slab is more than a step up, so nobody is sent under it;
    // the obstacle lies flat on the lower end's surface, below the slab's top there.
    const float rise = r.to.y - r.from.y;
    // From where the slab's top stands clear of the obstacle's marking (a step and a little above the low end).
    const float start = (LevelSpace::kClimb + 0.3f) / std::max(std::abs(rise), 1e-3f);  // along, from the low end
    if (start >= 1.0f) continue;
    const bool up = rise > 0.0f;
    const glm::vec3 low = up ? r.from : r.to, high = up ? r.to : r.from;
    const glm::vec3 a = low + (high - low) * start;
    const glm::vec3 mid{(a.x + high.x) / 2, low.y + 0.15f, (a.z + high.z) / 2};
    const float len = std::hypot(high.x - a.x, high.z - a.z);
    const glm::quat yaw = glm::angleAxis(std::atan2(high.x - low.x, high.z - low.z), glm::vec3(0.0f, 1.0f, 0.0f));
    out.addObstacle({mid, {r.width / 2, 0.15f, len / 2}, yaw});
  }
}

}  // namespace game::levels
