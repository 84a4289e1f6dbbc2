// Private to the module: Recast's pipeline from bake input to one Detour tile.
#pragma once

#include <string>

#include "platform/engine/nav/nav_geometry.h"

namespace engine::nav {

struct BakedTile {
  unsigned char* data = nullptr;  // allocated with dtAlloc; owned by the caller (or a dtNavMesh)
  int size = 0;
};

// An empty tile and a message when the bake fails.
BakedTile bakeTile(const NavGeometry& geometry, const BakeDef& def, std::string& error);

// A message naming the first setting out of its documented range, or empty.
std::string validateBakeDef(const BakeDef& def);

}  // namespace engine::nav
