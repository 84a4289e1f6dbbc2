// A small level shared by the navigation tests: a floor with a wall-like box in the middle and a separate island.
#pragma once

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/nav/nav_mesh.h"

namespace navtest {

// Floor 30 m × 30 m at y = 0 around the origin; box 2 m × 2 m tall × 8 m long across the middle;
// an unreachable 6 m × 6 m island at x = 40.
inline engine::nav::NavGeometry level() {
  engine::nav::NavGeometry g;
  g.addGround({0.0f, 0.0f, 0.0f}, 30.0f, 30.0f);
  g.addGround({40.0f, 0.0f, 0.0f}, 6.0f, 6.0f);
  g.addObstacle({{0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 4.0f}});
  return g;
}

// Inside the box's footprint, or within `margin` of it.
inline bool inBox(const glm::vec3& p, float margin = 0.0f) {
  return std::abs(p.x) < 1.0f + margin && std::abs(p.z) < 4.0f + margin;
}

inline std::unique_ptr<engine::nav::NavMesh> bakeLevel() {
  auto r = engine::nav::NavMesh::bake(level());
  return std::move(r.mesh);
}

}  // namespace navtest
