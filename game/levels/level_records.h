// The level format's record types. Each module declares its record types in a file of its own under
// game/levels/records/ with QV_LEVEL_RECORDS(stem) { registry.add({...}); }: the fields (types, defaults, ranges,
// required-ness), the rules the content check runs on each record, what the record adds to the level's solid
// geometry, and how it is built into scene objects. The build picks up every file in that folder by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/data/records.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine {
class Component;
}

namespace game {
class LevelManager;
class SurvivalModeManager;
struct Level;
}  // namespace game

namespace game::levels {

class LevelFile;

// The two kinds of level file: a mission (content/levels/missionKK.json) and the survival arena
// (content/levels/survival.json). A record type names the kinds it belongs in.
enum class LevelKind : uint8_t { Mission = 1, Survival = 2 };
inline constexpr uint8_t kMissionOnly = static_cast<uint8_t>(LevelKind::Mission);
inline constexpr uint8_t kSurvivalOnly = static_cast<uint8_t>(LevelKind::Survival);
inline constexpr uint8_t kEveryKind = kMissionOnly | kSurvivalOnly;
const char* kindName(LevelKind kind);  // "mission", "survival"

// An axis-aligned solid box of the level, in the level's space (the floor's top is y = 0). Metres.
struct SolidBox {
  glm::vec3 centre{0.0f};
  glm::vec3 size{1.0f};
};

// What the check knows of a level besides its records: the floor and the solid boxes.
class LevelSpace {
 public:
  glm::vec2 floorSize{40.0f, 40.0f};  // along x and z, centred on the origin
  std::vector<SolidBox> solids;

  // An upright body of `radius` and `height` standing with its feet at `feet` overlaps a solid box.
  bool insideGeometry(const glm::vec3& feet, float radius, float height) const;
  // Where a body of `radius` may stand on the navigation mesh: on the floor, at least `radius` from its edge,
  // and not over a solid's footprint grown by `radius` (the mesh is baked with the same agent radius).
  bool onNavigation(const glm::vec3& feet, float radius) const;
};

// Handed to a record type's check: the whole level and where to report.
struct CheckContext {
  const LevelFile& file;
  const LevelSpace& space;
  engine::data::Problems& problems;
  // Reports "file: records[i].field: message (line L)".
  void fail(const engine::data::Record& r, std::string_view field, std::string_view message) const;
};

// Handed to a record type's builder.
struct BuildContext {
  engine::Scene& scene;
  engine::GameObject& root;  // the level's object; records build their objects under it
  // The mode controller: the mission controller or the survival controller. Kill events bind its "EnemyKilled".
  engine::Component& manager;
  game::Level& level;  // the mission controller's record of this level (a scratch record in a survival file)
  const LevelFile& file;
  engine::data::Problems& problems;  // binding failures and the like
  game::SurvivalModeManager* survival = nullptr;  // set while a survival file is built
};

struct LevelRecordType {
  engine::data::RecordSpec spec;
  // Adds the record's solid geometry (walls, crates) to the level's space. Runs before any check.
  std::function<void(const engine::data::Record&, LevelSpace&)> geometry;
  // Rules on the record beyond its fields' types and ranges.
  std::function<void(const engine::data::Record&, const CheckContext&)> check;
  // Builds the record's objects. Runs in record order, after the check passed.
  std::function<void(const engine::data::Record&, BuildContext&)> build;
  // The kinds of file the type belongs in (kMissionOnly, kSurvivalOnly or both); elsewhere it is refused, and its
  // counts (minCount, maxCount) apply only where it belongs.
  uint8_t kinds = kEveryKind;
};

class RecordRegistry {
 public:
  // Adds a record type; a type named twice is a programming error reported by `problems()`.
  void add(LevelRecordType type);
  const LevelRecordType* find(std::string_view type) const;
  const std::vector<LevelRecordType>& types() const { return types_; }
  // Every type, with the counts of those that belong in `kind` (the others read, to be refused by name).
  const engine::data::RecordSchema& schema(LevelKind kind) const {
    return kind == LevelKind::Survival ? survivalSchema_ : missionSchema_;
  }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<LevelRecordType> types_;
  engine::data::RecordSchema missionSchema_;
  engine::data::RecordSchema survivalSchema_;
  std::vector<std::string> problems_;
};

// Every record type of every file under game/levels/records/.
const RecordRegistry& levelRecords();

}  // namespace game::levels

// Declares the registration function of one record file; `stem` is the file's name without ".cpp".
#define QV_LEVEL_RECORDS(stem) void qvLevelRecords_##stem(::game::levels::RecordRegistry& registry)
