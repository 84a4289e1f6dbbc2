// Building up bake input from simple shapes and placed meshes.
#include "platform/engine/nav/nav_geometry.h"

namespace engine::nav {

// `base` is taken before the pushes so the indices point at the new vertices. Corners are not
// shared with earlier triangles.
void NavGeometry::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Corners must run around the outline, in either direction; the quad is split along the diagonal
// a-c.
void NavGeometry::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void NavGeometry::addGround(const glm::vec3& center, float sizeX, float sizeZ) {
  const float hx = sizeX * 0.5f;
  const float hz = sizeZ * 0.5f;
  // This corner order makes the normal point up (+y).
  addQuad(center + glm::vec3(-hx, 0.0f, -hz), center + glm::vec3(-hx, 0.0f, hz), center + glm::vec3(hx, 0.0f, hz),
          center + glm::vec3(hx, 0.0f, -hz));
}

void boxCorners(const BoxObstacle& box, glm::vec3 out[8]) {
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the signs: i = 5 (binary 101) is +x, -y, +z. The offset is scaled
    // first, then rotated about the centre.
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    out[i] = box.center + box.rotation * (sign * box.halfExtents);
  }
}

// Adds the faces as ordinary triangles, so bakeTile can make a flat enough top walkable, unlike a
// box in `obstacles`, whose area is cleared.
void NavGeometry::addBoxSurfaces(const BoxObstacle& box) {
  glm::vec3 c[8];
  boxCorners(box, c);
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), c, c + 8);
  // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z.
  static constexpr uint32_t kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                            {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
  }
}

void NavGeometry::addMesh(std::span<const glm::vec3> meshVertices, std::span<const uint32_t> meshIndices,
                          const glm::mat4& transform) {
  const auto base = static_cast<uint32_t>(vertices.size());
  // All vertices are copied, even ones no triangle uses, and they count towards the bake's bounds.
  for (const glm::vec3& v : meshVertices) vertices.push_back(glm::vec3(transform * glm::vec4(v, 1.0f)));
  const size_t n = meshVertices.size();
  for (size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
    // Indices are checked against this mesh's own count before `base` is added; a bad one could
    // otherwise point at vertices added later. Such triangles are skipped silently, whereas
    // bakeTile fails on an index out of range.
    if (meshIndices[i] >= n || meshIndices[i + 1] >= n || meshIndices[i + 2] >= n) continue;
    indices.insert(indices.end(), {base + meshIndices[i], base + meshIndices[i + 1], base + meshIndices[i + 2]});
  }
}

void NavGeometry::append(const NavGeometry& other) {
  addMesh(other.vertices, other.indices);
  obstacles.insert(obstacles.end(), other.obstacles.begin(), other.obstacles.end());
}

}  // namespace engine::nav
