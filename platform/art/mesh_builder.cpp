// Shape assembly: each face gets its own vertices (flat shading) with the face's normal.
#include "platform/art/mesh_builder.h"

#include <cmath>

#include "platform/engine/core/math.h"

namespace art {

glm::mat4 place(const glm::vec3& position, const glm::vec3& eulerDegrees) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  return m * glm::mat4_cast(engine::math::euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
}

uint32_t MeshBuilder::vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  data_.positions.push_back(glm::vec3(placement_ * glm::vec4(p, 1.0f)));
  data_.normals.push_back(glm::normalize(glm::mat3(placement_) * n));
  data_.uvs.push_back(uv);
  data_.colors.push_back(color_);
  data_.bones.push_back(bone_);
  return static_cast<uint32_t>(data_.positions.size() - 1);
}

// Four corners in order around the face; wound so that the face looks along its normal.
void MeshBuilder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return;
  n /= len;
  const uint32_t i0 = vertex(a, n, {0, 0});
  const uint32_t i1 = vertex(b, n, {1, 0});
  const uint32_t i2 = vertex(c, n, {1, 1});
  const uint32_t i3 = vertex(d, n, {0, 1});
  data_.indices.insert(data_.indices.end(), {i0, i1, i2, i0, i2, i3});
}

void MeshBuilder::box(const glm::vec3& centre, const glm::vec3& size) { taperedBox(centre, size, 1.0f); }

void MeshBuilder::taperedBox(const glm::vec3& c, const glm::vec3& size, float topScale) {
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 t{h.x * topScale, h.y, h.z * topScale};
  // Bottom corners b*, top corners t*: x-, z- first, going round.
  const glm::vec3 b0 = c + glm::vec3(-h.x, -h.y, -h.z), b1 = c + glm::vec3(h.x, -h.y, -h.z);
  const glm::vec3 b2 = c + glm::vec3(h.x, -h.y, h.z), b3 = c + glm::vec3(-h.x, -h.y, h.z);
  const glm::vec3 t0 = c + glm::vec3(-t.x, t.y, -t.z), t1 = c + glm::vec3(t.x, t.y, -t.z);
  const glm::vec3 t2 = c + glm::vec3(t.x, t.y, t.z), t3 = c + glm::vec3(-t.x, t.y, t.z);
  // Left-handed, clockwise seen from outside: cross(b - a, c - a) points out.
  quad(b0, t0, t1, b1);  // -z
  quad(b1, t1, t2, b2);  // +x
  quad(b2, t2, t3, b3);  // +z
  quad(b3, t3, t0, b0);  // -x
  quad(t0, t3, t2, t1);  // +y
  quad(b0, b1, b2, b3);  // -y
}

void MeshBuilder::cylinder(const glm::vec3& base, float radius, float height, int sides) {
  sides = std::max(3, sides);
  const auto at = [&](int i, float y) {
    const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(sides);
    return base + glm::vec3(std::cos(a) * radius, y, std::sin(a) * radius);
  };
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 p0 = at(i, 0.0f), p1 = at(i + 1, 0.0f), q0 = at(i, height), q1 = at(i + 1, height);
    // Side faces get smooth-ish UVs around the cylinder.
    const glm::vec3 n = glm::normalize(glm::vec3((p0 + p1) * 0.5f - base) * glm::vec3(1, 0, 1));
    const float u0 = static_cast<float>(i) / static_cast<float>(sides);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
    const uint32_t a = vertex(p0, n, {u0, 1});
    const uint32_t b = vertex(q0, n, {u0, 0});
    const uint32_t c = vertex(q1, n, {u1, 0});
    const uint32_t d = vertex(p1, n, {u1, 1});
    // Outward facing: check the winding against the normal once.
    const glm::vec3 face = glm::cross(data_.positions[b] - data_.positions[a], data_.positions[c] - data_.positions[a]);
    if (glm::dot(face, glm::mat3(placement_) * n) >= 0.0f)
      data_.indices.insert(data_.indices.end(), {a, b, c, a, c, d});
    else
      data_.indices.insert(data_.indices.end(), {a, c, b, a, d, c});
  }
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? 0.0f : height;
    const glm::vec3 n{0.0f, cap == 0 ? -1.0f : 1.0f, 0.0f};
    const uint32_t centre = vertex(base + glm::vec3(0, y, 0), n, {0.5f, 0.5f});
    for (int i = 0; i < sides; ++i) {
      const uint32_t a = vertex(at(i, y), n, {0.5f, 0.5f});
      const uint32_t b = vertex(at(i + 1, y), n, {0.5f, 0.5f});
      const glm::vec3 face =
          glm::cross(data_.positions[a] - data_.positions[centre], data_.positions[b] - data_.positions[centre]);
      if (glm::dot(face, glm::mat3(placement_) * n) >= 0.0f)
        data_.indices.insert(data_.indices.end(), {centre, a, b});
      else
        data_.indices.insert(data_.indices.end(), {centre, b, a});
    }
  }
}

void MeshBuilder::cylinderZ(const glm::vec3& centre, float radius, float length, int sides) {
  const glm::mat4 saved = placement_;
  // Turn +y onto +z about the x axis, around the centre.
  placement_ = saved * glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(engine::math::euler(90.0f, 0.0f, 0.0f));
  cylinder({0.0f, -length * 0.5f, 0.0f}, radius, length, sides);
  placement_ = saved;
}

}  // namespace art
