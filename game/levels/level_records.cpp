// The registry of level record types and the level's space.
#include "game/levels/level_records.h"

#include <algorithm>
#include <cmath>

#include "game/levels/level_file.h"

namespace game::levels {

void registerAllRecordTypes(RecordRegistry& registry);  // generated from records/*.cpp

namespace {

bool overlaps(float aMin, float aMax, float bMin, float bMax) { return aMin < bMax && bMin < aMax; }

}  // namespace

bool LevelSpace::insideGeometry(const glm::vec3& feet, float radius, float height) const {
  for (const SolidBox& b : solids) {
    const glm::vec3 lo = b.centre - b.size * 0.5f, hi = b.centre + b.size * 0.5f;
    if (overlaps(feet.x - radius, feet.x + radius, lo.x, hi.x) &&
        overlaps(feet.z - radius, feet.z + radius, lo.z, hi.z) && overlaps(feet.y, feet.y + height, lo.y, hi.y))
      return true;
  }
  return false;
}

bool LevelSpace::onNavigation(const glm::vec3& feet, float radius) const {
  if (std::abs(feet.x) > floorSize.x / 2 - radius || std::abs(feet.z) > floorSize.y / 2 - radius) return false;
  if (feet.y < -0.5f || feet.y > 0.5f) return false;  // the walkable surface is the floor's top
  for (const SolidBox& b : solids) {
    const glm::vec3 lo = b.centre - b.size * 0.5f, hi = b.centre + b.size * 0.5f;
    if (hi.y <= 0.0f) continue;  // below the floor's top
    if (feet.x > lo.x - radius && feet.x < hi.x + radius && feet.z > lo.z - radius && feet.z < hi.z + radius)
      return false;
  }
  return true;
}

void CheckContext::fail(const engine::data::Record& r, std::string_view field, std::string_view message) const {
  problems.add(engine::data::errorAt(file.source, field.empty() ? r.path : r.fieldPath(field),
                                     field.empty() ? r.line : r.lineOf(field), message));
}

const char* kindName(LevelKind kind) { return kind == LevelKind::Survival ? "survival" : "mission"; }

void RecordRegistry::add(LevelRecordType type) {
  const auto countedIn = [&](LevelKind kind) {
    engine::data::RecordSpec spec = type.spec;
    if ((type.kinds & static_cast<uint8_t>(kind)) == 0) {
      spec.minCount = 0;
      spec.maxCount = -1;
    }
    return spec;
  };
  if (!missionSchema_.add(countedIn(LevelKind::Mission))) {
    problems_.push_back("the record type '" + type.spec.type + "' is declared twice");
    return;
  }
  survivalSchema_.add(countedIn(LevelKind::Survival));
  types_.push_back(std::move(type));
}

const LevelRecordType* RecordRegistry::find(std::string_view type) const {
  for (const LevelRecordType& t : types_)
    if (t.spec.type == type) return &t;
  return nullptr;
}

const RecordRegistry& levelRecords() {
  static const RecordRegistry registry = [] {
    RecordRegistry r;
    registerAllRecordTypes(r);
    return r;
  }();
  return registry;
}

}  // namespace game::levels
