// Mesh data checks, face normals and the primitive shapes' geometry.
#include "platform/engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/engine/base/log.h"

namespace engine {
namespace {

// Turns vertex and index arrays into immutable meshes and builds the primitive shapes. The shape
// makers fill a Builder, directly or by revolving a profile with lathe(), and hand it to
// Mesh::create, which also takes callers' own data. There bad triangles are dropped, missing
// attributes filled in, normals normalised or computed, and bone count and bounds derived. Ids
// come from an atomic counter starting at 1, so meshes created on different threads still get
// distinct ones.
uint64_t nextMeshId() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

// Collects one mesh. vertex() grows the three vertex arrays in step, so one index fits them all;
// build() moves the arrays out, so a Builder serves for a single mesh.
struct Builder {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;

  uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv = {0.0f, 0.0f}) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<uint32_t>(positions.size() - 1);
  }
  std::shared_ptr<const Mesh> build() {
    MeshData d;
    d.positions = std::move(positions);
    d.normals = std::move(normals);
    d.uvs = std::move(uvs);
    d.indices = std::move(indices);
    return Mesh::create(std::move(d));
  }
  // Adds the triangle wound so that it faces the way its vertex normals point; skips slivers
  // (the pole and cap-centre corners of revolved shapes).
  void triangle(uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(face, face) < 1e-14f) return;
    const glm::vec3 facing = normals[a] + normals[b] + normals[c];
    // Swapping two corners reverses the cross product, so callers need not care about winding. In
    // makePlane the corners i0, i1, i2 give a face pointing down, against the up normals, and are
    // stored as i0, i2, i1.
    if (glm::dot(face, facing) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
};

// One point of a profile revolved about +y: radius, height and the normal in the (radial, y) plane.
struct ProfilePoint {
  float r, y, nr, ny;
};

void lathe(Builder& b, const std::vector<ProfilePoint>& profile, int slices) {
  const auto first = static_cast<uint32_t>(b.positions.size());
  // The last column repeats the first one's position but has u = 1 instead of 0, so the texture
  // does not run backwards across the seam.
  const int columns = slices + 1;
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= slices; ++j) {
      const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(j) / static_cast<float>(slices);
      const float c = std::cos(a);
      const float s = std::sin(a);
      // The v coordinate maps heights -1..1 to 0..1; the sphere, only 0.5 high each way, uses
      // 0.25..0.75.
      b.vertex({p.r * c, p.y, p.r * s}, glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * s)),
               {static_cast<float>(j) / static_cast<float>(slices), p.y * 0.5f + 0.5f});
    }
  }
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    for (int j = 0; j < slices; ++j) {
      // Rings lie one after another, `columns` vertices apart. With 24 slices, k = 1 and j = 2
      // give v00 = first + 27 and v10 = first + 52.
      const auto v00 = first + static_cast<uint32_t>(k * columns + j);
      const uint32_t v01 = v00 + 1;
      const auto v10 = v00 + static_cast<uint32_t>(columns);
      const uint32_t v11 = v10 + 1;
      b.triangle(v00, v10, v11);
      b.triangle(v00, v11, v01);
    }
  }
}

// Half a circle of radius r from the bottom pole to the top pole, centred at height yc; `from` and
// `to` pick a part of it in [0, 1] (0 = bottom pole).
void arc(std::vector<ProfilePoint>& out, float r, float yc, int steps, float from, float to) {
  for (int i = 0; i <= steps; ++i) {
    const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    // t = 0, 0.5 and 1 become angles of -90, 0 and 90 degrees: bottom pole, equator, top pole.
    const float a = -0.5f * static_cast<float>(M_PI) + t * static_cast<float>(M_PI);
    out.push_back({r * std::cos(a), yc + r * std::sin(a), std::cos(a), std::sin(a)});
  }
}

constexpr int kSlices = 24;
constexpr int kStacks = 16;

std::shared_ptr<const Mesh> makeBox() {
  Builder b;
  const std::array<glm::vec3, 6> faces{glm::vec3{1, 0, 0},  glm::vec3{-1, 0, 0}, glm::vec3{0, 1, 0},
                                       glm::vec3{0, -1, 0}, glm::vec3{0, 0, 1},  glm::vec3{0, 0, -1}};
  for (const glm::vec3& n : faces) {
    // u must not be parallel to n, or the cross product below would be zero; the top and bottom
    // faces therefore use x instead of y. Each face has its own four vertices, which keeps the
    // edges hard.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 v = glm::cross(n, u);
    const glm::vec3 c = n * 0.5f;
    const uint32_t i0 = b.vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
    const uint32_t i1 = b.vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
    const uint32_t i2 = b.vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
    const uint32_t i3 = b.vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
    b.triangle(i0, i1, i2);
    b.triangle(i0, i2, i3);
  }
  return b.build();
}

std::shared_ptr<const Mesh> makePlane() {
  Builder b;
  const glm::vec3 up{0, 1, 0};
  const uint32_t i0 = b.vertex({-5, 0, -5}, up, {0, 0});
  const uint32_t i1 = b.vertex({5, 0, -5}, up, {1, 0});
  const uint32_t i2 = b.vertex({5, 0, 5}, up, {1, 1});
  const uint32_t i3 = b.vertex({-5, 0, 5}, up, {0, 1});
  b.triangle(i0, i1, i2);
  b.triangle(i0, i2, i3);
  return b.build();
}

std::shared_ptr<const Mesh> makeRevolved(PrimitiveShape shape) {
  std::vector<ProfilePoint> profile;
  switch (shape) {
    case PrimitiveShape::Sphere:
      arc(profile, 0.5f, 0.0f, kStacks, 0.0f, 1.0f);
      break;
    case PrimitiveShape::Capsule:
      // The lower arc ends at height -0.5 and the upper one starts at 0.5, both at radius 0.5;
      // lathe() joins those two rings into the straight side, for a total height of 2.
      arc(profile, 0.5f, -0.5f, kStacks / 2, 0.0f, 0.5f);
      arc(profile, 0.5f, 0.5f, kStacks / 2, 0.5f, 1.0f);
      break;
    default:  // Cylinder: bottom cap, side, top cap, each with its own normals
      // Rim points appear twice, with a cap normal and a side normal, for a sharp edge. The strip
      // between the twins has no area, so triangle() skips it.
      profile = {{0.0f, -1.0f, 0.0f, -1.0f}, {0.5f, -1.0f, 0.0f, -1.0f}, {0.5f, -1.0f, 1.0f, 0.0f},
                 {0.5f, 1.0f, 1.0f, 0.0f},   {0.5f, 1.0f, 0.0f, 1.0f},   {0.0f, 1.0f, 0.0f, 1.0f}};
      break;
  }
  Builder b;
  lathe(b, profile, kSlices);
  return b.build();
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::create(std::vector<glm::vec3> positions, std::vector<uint32_t> indices,
                                         std::vector<glm::vec3> normals) {
  MeshData d;
  d.positions = std::move(positions);
  d.indices = std::move(indices);
  d.normals = std::move(normals);
  return create(std::move(d));
}

std::shared_ptr<const Mesh> Mesh::create(MeshData d) {
  std::shared_ptr<Mesh> m(new Mesh());
  m->id_ = nextMeshId();
  std::vector<uint32_t>& indices = d.indices;
  const std::vector<glm::vec3>& positions = d.positions;
  if (indices.size() % 3 != 0) {
    logError("Mesh::create: " + std::to_string(indices.size()) +
             " indices is not a multiple of 3; the rest is dropped");
    indices.resize(indices.size() - indices.size() % 3);
  }
  std::vector<uint32_t> kept;
  kept.reserve(indices.size());
  size_t dropped = 0;
  for (size_t i = 0; i < indices.size(); i += 3) {
    // One bad index drops the whole triangle; an index equal to the vertex count is already out of
    // range.
    if (indices[i] >= positions.size() || indices[i + 1] >= positions.size() || indices[i + 2] >= positions.size()) {
      ++dropped;
      continue;
    }
    kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (dropped > 0)
    logError("Mesh::create: dropped " + std::to_string(dropped) + " triangles with an index past the " +
             std::to_string(positions.size()) + " vertices");

  const size_t n = positions.size();
  // An array of the wrong length is replaced whole, not padded or cut, so every vertex gets the
  // default.
  if (d.uvs.size() != n) d.uvs.assign(n, glm::vec2(0.0f));
  if (d.colors.size() != n) d.colors.assign(n, glm::vec4(1.0f));
  if (d.bones.size() != n) d.bones.assign(n, 0);

  // Normals count only when there is one per vertex; any other number leads to flat shading. The
  // vertices are then kept as given, including those no triangle uses.
  if (d.normals.size() == n && n > 0) {
    for (glm::vec3& nrm : d.normals) {
      const float len = glm::length(nrm);
      // A normal too short to normalise becomes +y, which avoids a division by zero.
      nrm = len > 1e-12f ? nrm / len : glm::vec3(0, 1, 0);
    }
    m->positions_ = std::move(d.positions);
    m->normals_ = std::move(d.normals);
    m->uvs_ = std::move(d.uvs);
    m->colors_ = std::move(d.colors);
    m->bones_ = std::move(d.bones);
    m->indices_ = std::move(kept);
  } else {
    // Flat shading: every triangle gets its own three vertices carrying the face normal.
    m->positions_.reserve(kept.size());
    m->normals_.reserve(kept.size());
    m->indices_.reserve(kept.size());
    // Shared vertices are split here: 8 corners and 12 triangles become 36 vertices. Vertices that
    // no triangle uses disappear, and so do not affect the bounds.
    for (size_t i = 0; i < kept.size(); i += 3) {
      const glm::vec3& a = positions[kept[i]];
      const glm::vec3& b = positions[kept[i + 1]];
      const glm::vec3& c = positions[kept[i + 2]];
      const glm::vec3 face = glm::cross(b - a, c - a);
      const float len = glm::length(face);
      const glm::vec3 nrm = len > 1e-12f ? face / len : glm::vec3(0, 1, 0);
      for (int k = 0; k < 3; ++k) {
        const uint32_t src = kept[i + static_cast<size_t>(k)];
        m->indices_.push_back(static_cast<uint32_t>(m->positions_.size()));
        m->positions_.push_back(positions[src]);
        m->normals_.push_back(nrm);
        m->uvs_.push_back(d.uvs[src]);
        m->colors_.push_back(d.colors[src]);
        m->bones_.push_back(d.bones[src]);
      }
    }
  }
  // The count is the highest bone index plus one, so bones 0 and 3 give 4 even if 1 and 2 are
  // unused.
  for (uint8_t b : m->bones_) m->boneCount_ = std::max(m->boneCount_, static_cast<int>(b) + 1);
  if (!m->positions_.empty()) {
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    m->min_ = m->max_ = m->positions_.front();
    for (const glm::vec3& p : m->positions_) {
      m->min_ = glm::min(m->min_, p);
      m->max_ = glm::max(m->max_, p);
    }
  }
  return m;
}

const std::shared_ptr<const Mesh>& primitiveMesh(PrimitiveShape shape) {
  // Built once, on the first call, and shared afterwards. The order must match the numeric values
  // of PrimitiveShape, which index the array; a value past the end gets the box.
  static const std::array<std::shared_ptr<const Mesh>, 5> meshes{makeBox(), makeRevolved(PrimitiveShape::Sphere),
                                                                 makeRevolved(PrimitiveShape::Capsule),
                                                                 makeRevolved(PrimitiveShape::Cylinder), makePlane()};
  const auto i = static_cast<size_t>(shape);
  return meshes[i < meshes.size() ? i : 0];
}

}  // namespace engine
