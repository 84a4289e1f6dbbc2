// Named surface looks for level content: a texture, how it repeats and a tint, applied to a renderer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class MeshRenderer;
}

namespace art {

struct Material {
  std::string texture;        // a procedural texture name (art/textures.h)
  float textureScale = 0.0f;  // metres per repeat when projected from the world; 0 uses the mesh's own UVs
  glm::vec4 tint{1.0f};       // multiplies the texture
};

// "floor" (concrete slabs), "wall" (brick), "cover" (concrete barriers), "crate" (wooden crate faces),
// "metal", "fence" (corrugated sheets), "planks", "grass", "sand", "tiles", "hazard" (explosive drums),
// "medkit", "ammo".
std::optional<Material> findMaterial(std::string_view name);
const std::vector<std::string>& materialNames();

// Sets the renderer's texture, repeat and colour from the material; false (renderer untouched) for an
// unknown name.
bool applyMaterial(engine::MeshRenderer& renderer, std::string_view name);

}  // namespace art
