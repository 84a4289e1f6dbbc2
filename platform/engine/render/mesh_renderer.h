// Draws a primitive shape or a triangle mesh at its object's transform, in a colour and an optional
// texture; static renderers are batched, skinned ones follow their bones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"
#include "platform/engine/render/mesh.h"

namespace engine {

class RenderRegistry;

// Drawn while the component is enabled, `visible` is set and its object is active. Switching the
// component off (setEnabled(false)) and clearing `visible` both hide it.
class MeshRenderer : public Component {
  QV_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveShape s, const glm::vec4& c = {1, 1, 1, 1}) : shape(s), color(c) {}
  explicit MeshRenderer(std::shared_ptr<const Mesh> m, const glm::vec4& c = {1, 1, 1, 1})
      : mesh(std::move(m)), color(c) {}
  ~MeshRenderer() override;
  MeshRenderer(const MeshRenderer&) = delete;
  MeshRenderer& operator=(const MeshRenderer&) = delete;

  PrimitiveShape shape = PrimitiveShape::Box;  // used when `mesh` is empty
  std::shared_ptr<const Mesh> mesh;            // a custom mesh, in the object's local space
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};     // linear RGBA in [0, 1]; alpha < 1 blends
  bool visible = true;

  // A named texture (the art library's procedural ones, else a file in the front end's content
  // folder), multiplied with the colour. Empty: the colour alone.
  std::string texture;
  // > 0: the texture repeats every `textureScale` metres, projected from the world along each
  // face's main axis (walls and floors keep the same texel size whatever their scale). 0: the
  // mesh's own texture coordinates.
  float textureScale = 0.0f;
  // Shows its colour as it is: no light, shadow or fog (flashes, tracers, glows).
  bool unlit = false;
  bool castShadows = true;
  // Never moves while enabled: drawn merged with the other static renderers of its texture.
  // Moving or recolouring one has no visible effect until the set of static renderers changes.
  bool isStatic = false;
  // Skinned: a vertex with bone index i follows bones[i] (its mesh position is in that bone's local
  // space) instead of this object. A missing bone falls back to this object's transform.
  std::vector<TransformRef> bones;

  // The mesh that is drawn: the custom one, or the shape's.
  const std::shared_ptr<const Mesh>& drawnMesh() const { return mesh ? mesh : primitiveMesh(shape); }
  bool drawn() const { return visible && isActiveAndEnabled(); }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class RenderRegistry;
  size_t registryIndex_ = static_cast<size_t>(-1);
  RenderRegistry* registry_ = nullptr;
};

}  // namespace engine
