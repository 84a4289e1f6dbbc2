// A hash of the simulation's state, for checking that a seed repeats a run exactly.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}  // namespace engine

namespace app {

// FNV-1a over every active object's name, world position and rotation and every rigid body's linear and angular
// velocity, in the world's object order. Equal worlds give equal hashes; a box moved by a millimetre does not.
uint64_t stateHash(const engine::World& world);
// The hash as 16 hex digits.
std::string stateHashText(const engine::World& world);

}  // namespace app
