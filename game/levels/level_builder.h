// Builds a checked mission file into scene objects and the mission controller's record of it.
#pragma once

#include "game/flow/level_manager.h"
#include "game/flow/survival_mode_manager.h"
#include "game/levels/level_file.h"

namespace engine {
class GameObject;
namespace nav {
struct NavGeometry;
}
}  // namespace engine

namespace game::levels {

// Builds the level under `parent` (an object named after the level, switched off: the controller switches the
// selected one on) and returns its record: the enemies to kill, the objective, the level object and the player's
// start. Binding failures are reported on the scene, which fails the load.
game::Level buildLevel(engine::GameObject& parent, const LevelFile& level, game::LevelManager& manager);

// Builds a checked survival file under `parent` (an object named after the level, switched off: the scene switches
// it on) with `survival` given its vehicle, spawn points, waves and enemy template. Returns the level's object.
engine::GameObject& buildSurvivalArena(engine::GameObject& parent, const LevelFile& level,
                                       game::SurvivalModeManager& survival);

// The level's walkable floor and its solids as navigation bake input, in the level's space.
void addNavigationGeometry(const LevelFile& level, engine::nav::NavGeometry& out);

}  // namespace game::levels
