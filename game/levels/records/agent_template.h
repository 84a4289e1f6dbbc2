// The NPC of an `agent` record outside a level build: the survival arena's enemy template is made this way each
// time a wave spawns one.
#pragma once

#include "platform/engine/data/records.h"

namespace engine {
class GameObject;
}

namespace game {
class AI;
}

namespace game::levels {

class LevelFile;

// Fills `go` (not yet awake: inside a scene build or a prefab) with the NPC `agent` describes, carrying `weapon`
// (an npcWeapon record; null: the default weapon), and returns its agent. Its pose and waypoint group are the
// caller's. An unreadable NPC animator goes to `problems`.
game::AI& fillAgent(engine::GameObject& go, const engine::data::Record& agent, const engine::data::Record* weapon,
                    engine::data::Problems& problems);

// The npcWeapon record `agent` names in `file`, or null.
const engine::data::Record* agentWeapon(const LevelFile& file, const engine::data::Record& agent);

}  // namespace game::levels
