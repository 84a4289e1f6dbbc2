// The level format's record types. Each module declares its record types in a file of its own under
// game/levels/records/ with QV_LEVEL_RECORDS(stem) { registry.add({...}); }: the fields (types, defaults, ranges,
// required-ness), the rules the content check runs on each record, what the record adds to the level's solid
// geometry, and how it is built into scene objects. The build picks up every file in that folder by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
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
  bool walkableTop = false;  // a platform, a storey's floor or a stair step: bodies stand on its top
};

// A sloped walkway: a slab whose top runs from the middle of its low edge `from` to the middle of its high edge
// `to`, `width` across; `thickness` below the top. Walkers treat the space under it as solid.
struct RampSlab {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f, 1.0f, 1.0f};
  float width = 2.0f;
  float thickness = 0.3f;

  float length() const;  // along the ground, m
  // Where (x, z) lies: `along` 0 at `from` to 1 at `to`, `across` the distance from the centre line.
  void locate(float x, float z, float& along, float& across) const;
  float heightAt(float along) const { return from.y + (to.y - from.y) * along; }
  float slopeDegrees() const;
  // The slab as a box: centred under the middle of its top, its local z along the slope.
  struct Box {
    glm::vec3 centre;
    glm::vec3 size;
    glm::quat rotation;
  };
  Box box() const;
};

// What the check knows of a level besides its records: the floor, the solid boxes and the ramps. Bodies stand
// on the floor, on the tops of walkable boxes and on ramps; the climb and clearance are the navigation bake's.
class LevelSpace {
 public:
  static constexpr float kClimb = 0.4f;           // highest step a body walks up, m
  static constexpr float kClearance = 2.0f;       // lowest ceiling a body passes under, m
  static constexpr float kStandTolerance = 0.5f;  // feet this far above or below a surface still stand on it, m

  glm::vec2 floorSize{40.0f, 40.0f};  // along x and z, centred on the origin
  std::vector<SolidBox> solids;
  std::vector<RampSlab> ramps;
  // Volumes nobody is sent through (kill volumes, death zones): cut out of the mesh like solids, though they
  // are not solid.
  std::vector<SolidBox> keepOut;

  // An upright body of `radius` and `height` standing with its feet at `feet` overlaps a solid box or a ramp.
  bool insideGeometry(const glm::vec3& feet, float radius, float height) const;
  // Where a body of `radius` may stand on the navigation mesh: on a walkable surface (the floor, a walkable box's
  // top, a ramp) within kStandTolerance of its feet and at least `radius` + 0.5 m inside any edge with a drop of
  // more than kClimb, and not within `radius` of a solid that rises above that surface (a walkable box more than
  // kClimb) without leaving kClearance under it, nor of a ramp more than kClimb above it (ramps are solid
  // underneath), nor within `radius` of a keep-out volume. The mesh is baked with the same agent radius.
  // `keepOutBlocks` false leaves the keep-out volumes to their own records' rules (the player's start).
  bool onNavigation(const glm::vec3& feet, float radius, bool keepOutBlocks = true) const;
  // The highest walkable surface under `point` that lies at most `drop` below it (bodies of `radius` fit on it),
  // or nothing.
  std::optional<float> surfaceBelow(const glm::vec3& point, float drop, float radius) const;

 private:
  // The walkable surface nearest to `feet.y` within kStandTolerance under (x, z), for a body of `radius`.
  std::optional<float> standingHeight(const glm::vec3& feet, float radius) const;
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
  engine::data::Problems& problems;               // binding failures and the like
  game::SurvivalModeManager* survival = nullptr;  // set while a survival file is built
};

struct LevelRecordType {
  engine::data::RecordDef def;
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
