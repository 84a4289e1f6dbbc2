// Mission level descriptions and the builder that turns one into level objects and a LevelManager record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
namespace nav {
struct NavGeometry;
}
}  // namespace engine

namespace game {
class LevelManager;
struct Level;
}  // namespace game

namespace app {

// A static box: a wall, a crate, a ramp block. Metres, in the level's space (the floor's top is y = 0).
struct BoxDesc {
  std::string name;
  glm::vec3 centre{0.0f};
  glm::vec3 size{1.0f};  // full extents, each > 0
  glm::vec4 color{0.6f, 0.6f, 0.62f, 1.0f};
};

// An enemy body. Until the enemy agent exists it stands still and only takes damage.
struct EnemyDesc {
  std::string name;
  glm::vec3 position{0.0f};  // feet on the floor
  float yaw = 180.0f;        // degrees; 180 faces the player's usual start (-z)
  float hitPoints = 100.0f;  // > 0
};

struct MissionLevelDesc {
  std::string name;      // the level object's name under "Levels"
  std::string briefing;  // the mission text shown for 4 s at the start
  glm::vec3 playerStart{0.0f};
  float playerYaw = 0.0f;             // degrees
  glm::vec2 floorSize{40.0f, 40.0f};  // m along x and z, each > 0
  std::vector<BoxDesc> walls;
  std::vector<EnemyDesc> enemies;  // the level's enemy count is their number
  // A health pack the player must pick up: the objective. None: the objective is met from the start.
  std::optional<glm::vec3> objective;
};

// The shipped missions, in mission order (index = "SelectedLevel").
const std::vector<MissionLevelDesc>& missionLevels();

// Empty when the description is usable; otherwise one line naming the level and the field.
std::string checkMissionLevel(const MissionLevelDesc& level);

// The level's walkable floor and its walls as navigation bake input, in the level's space.
void addNavigationGeometry(const MissionLevelDesc& level, engine::nav::NavGeometry& out);

// Builds the level under `parent`, switched off (the controller switches the selected one on), and returns its
// record: one enemy to kill per enemy body, each body's death event bound to `manager`'s EnemyKilled.
game::Level buildMissionLevel(engine::GameObject& parent, const MissionLevelDesc& level, game::LevelManager& manager);

}  // namespace app
