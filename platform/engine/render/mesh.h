// Triangle meshes for drawing: the built-in primitive shapes and meshes made from data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Sizes follow the usual unit primitives, so a transform's scale sizes them:
//   Box       1 x 1 x 1, centred on the origin;
//   Sphere    radius 0.5;
//   Capsule   radius 0.5, height 2 along y (two hemispheres on a cylinder of height 1);
//   Cylinder  radius 0.5, height 2 along y, capped;
//   Plane     10 x 10 on x-z, facing +y (seen from above only).
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };

// Everything a mesh can carry per vertex. Only positions and indices are required; the optional
// arrays are used when their size matches `positions` and filled with defaults otherwise.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> indices;
  std::vector<glm::vec3> normals;  // empty: face normals (flat shading)
  std::vector<glm::vec2> uvs;      // texture coordinates; default 0, 0
  std::vector<glm::vec4> colors;   // multiplied with the renderer's colour; default white
  std::vector<uint8_t> bones;      // index into the renderer's bones (skinned meshes); default 0
};

// An immutable indexed triangle list. Triangles wind clockwise seen from the side they face
// (left-handed axes), so the face normal is normalize(cross(b - a, c - a)).
class Mesh {
 public:
  // Normals are computed per face (vertices are not shared across faces' normals) when `normals`
  // is empty or its size differs from `positions`. Indices out of range, and a count that is not a
  // multiple of three, are dropped with an error line.
  static std::shared_ptr<const Mesh> create(std::vector<glm::vec3> positions, std::vector<uint32_t> indices,
                                            std::vector<glm::vec3> normals = {});
  static std::shared_ptr<const Mesh> create(MeshData data);

  const std::vector<glm::vec3>& positions() const { return positions_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  const std::vector<glm::vec4>& colors() const { return colors_; }
  const std::vector<uint8_t>& bones() const { return bones_; }
  // The highest bone index any vertex uses, plus one (1 for an unskinned mesh).
  int boneCount() const { return boneCount_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  size_t triangleCount() const { return indices_.size() / 3; }
  // Unique per mesh in the process; the front end keys its GPU buffers by it.
  uint64_t id() const { return id_; }
  glm::vec3 boundsMin() const { return min_; }
  glm::vec3 boundsMax() const { return max_; }

 private:
  Mesh() = default;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<uint8_t> bones_;
  int boneCount_ = 1;
  std::vector<uint32_t> indices_;
  glm::vec3 min_{0.0f};
  glm::vec3 max_{0.0f};
  uint64_t id_ = 0;
};

// The shared mesh of a primitive shape (built once per process).
const std::shared_ptr<const Mesh>& primitiveMesh(PrimitiveShape shape);

}  // namespace engine
