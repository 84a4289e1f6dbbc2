// Draws a primitive shape or a triangle mesh at its object's transform, in one colour.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/render/mesh.h"

namespace engine {

// Drawn while the component is enabled, `visible` is set and its object is active. Switching the
// component off (setEnabled(false)) and clearing `visible` both hide it.
class MeshRenderer : public Component {
  QV_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveShape s, const glm::vec4& c = {1, 1, 1, 1}) : shape(s), color(c) {}
  explicit MeshRenderer(std::shared_ptr<const Mesh> m, const glm::vec4& c = {1, 1, 1, 1})
      : mesh(std::move(m)), color(c) {}

  PrimitiveShape shape = PrimitiveShape::Box;  // used when `mesh` is empty
  std::shared_ptr<const Mesh> mesh;            // a custom mesh, in the object's local space
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};     // linear RGBA in [0, 1]; alpha < 1 blends
  bool visible = true;

  // The mesh that is drawn: the custom one, or the shape's.
  const std::shared_ptr<const Mesh>& drawnMesh() const { return mesh ? mesh : primitiveMesh(shape); }
  bool drawn() const { return visible && isActiveAndEnabled(); }
};

}  // namespace engine
