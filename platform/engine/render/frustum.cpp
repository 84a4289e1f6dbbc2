// Plane extraction from a view-projection (Gribb and Hartmann) and the box test.
#include "platform/engine/render/frustum.h"

#include <cmath>

namespace engine {

Aabb transformAabb(const glm::mat4& m, const Aabb& local) {
  // Arvo's method: the centre moves, the half extents go through the absolute linear part.
  const glm::vec3 centre = (local.min + local.max) * 0.5f;
  const glm::vec3 half = (local.max - local.min) * 0.5f;
  const glm::vec3 c = glm::vec3(m * glm::vec4(centre, 1.0f));
  glm::vec3 h{0.0f};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) h[i] += std::abs(m[j][i]) * half[j];
  return {c - h, c + h};
}

Frustum Frustum::fromMatrix(const glm::mat4& vp) {
  const glm::vec4 row0{vp[0][0], vp[1][0], vp[2][0], vp[3][0]};
  const glm::vec4 row1{vp[0][1], vp[1][1], vp[2][1], vp[3][1]};
  const glm::vec4 row2{vp[0][2], vp[1][2], vp[2][2], vp[3][2]};
  const glm::vec4 row3{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
  Frustum f;
  f.planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : f.planes) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::intersects(const Aabb& box) const {
  for (const glm::vec4& p : planes) {
    // The box corner farthest along the plane's normal.
    const glm::vec3 far{p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                        p.z >= 0.0f ? box.max.z : box.min.z};
    if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace engine
