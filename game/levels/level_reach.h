// The reachability check of a mission: on the navigation mesh baked from the level, everything the player must
// get to lies on a path from the player's start. Slower than the record check (it bakes the mesh, some tens of
// milliseconds), so `quorvane levels check` and --level-file run it, not every load.
#pragma once

#include <string>
#include <vector>

namespace game::levels {

class LevelFile;

// One line per problem, in the record check's form ("file: records[4].position: ... (line 9)"); empty when every
// counted enemy, the objective, every health pack, waypoint and spawner and every move trigger's goal can be
// reached from the player's start.
std::vector<std::string> checkReachable(const LevelFile& level);

}  // namespace game::levels
