// View-volume tests for culling: the six planes of a view-projection and box checks against them.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// The axis-aligned box around `local` after `m` (all eight corners transformed).
Aabb transformAabb(const glm::mat4& m, const Aabb& local);

// Planes point inwards: a point p is inside when dot(plane.xyz, p) + plane.w >= 0 for all six.
struct Frustum {
  std::array<glm::vec4, 6> planes{};

  // From a projection * view matrix whose clip volume is [-1, 1] on every axis (OpenGL's).
  static Frustum fromMatrix(const glm::mat4& viewProjection);
  // False only when the box lies wholly outside one plane (a box near a corner may pass: conservative).
  bool intersects(const Aabb& box) const;
};

}  // namespace engine
