// Low-poly shapes assembled into one mesh: boxes, tapered boxes and cylinders, each with a colour, a
// bone and a placement, for the project's own models.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/render/mesh.h"

namespace art {

class MeshBuilder {
 public:
  // Every shape added after this call uses these (until changed).
  void setColor(const glm::vec4& c) { color_ = c; }
  void setBone(uint8_t bone) { bone_ = bone; }
  // Shapes are placed by this transform (in the bone's space for skinned meshes).
  void setPlacement(const glm::mat4& m) { placement_ = m; }

  // A box centred on `centre` with full extents `size`, UVs 0..1 on each face.
  void box(const glm::vec3& centre, const glm::vec3& size);
  // A box whose top face (+y) is `topScale` times its bottom face in x and z: limbs, a torso.
  void taperedBox(const glm::vec3& centre, const glm::vec3& size, float topScale);
  // A cylinder along +y from `base`, `sides` faces around, capped; UVs wrap around it.
  void cylinder(const glm::vec3& base, float radius, float height, int sides = 10);
  // A cylinder along +z (gun barrels, scopes) centred on `centre`.
  void cylinderZ(const glm::vec3& centre, float radius, float length, int sides = 10);

  size_t vertexCount() const { return data_.positions.size(); }
  std::shared_ptr<const engine::Mesh> build() const { return engine::Mesh::create(data_); }

 private:
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
  engine::MeshData data_;
  glm::vec4 color_{1.0f};
  uint8_t bone_ = 0;
  glm::mat4 placement_{1.0f};
};

// A placement: translate, then rotate by Euler degrees (pitch x, yaw y, roll z).
glm::mat4 place(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0.0f));

}  // namespace art
