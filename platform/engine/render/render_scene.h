// What one frame shows from the main camera: the matrices, the light and the meshes to draw,
// gathered from the world without touching any graphics library.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/render/mesh.h"

namespace engine {

class World;

struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
};

// Used when the scene has no enabled Light.
inline constexpr glm::vec3 kDefaultLightDirection{0.3f, -1.0f, 0.45f};  // not normalised
inline constexpr float kDefaultAmbient = 0.35f;

struct RenderScene {
  bool hasCamera = false;  // false: no main camera, so nothing but the clear colour is drawn
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
  glm::vec3 lightColor{1.0f};                   // colour x intensity
  float ambient = kDefaultAmbient;
  std::vector<DrawItem> opaque;       // in scene order
  std::vector<DrawItem> transparent;  // colour alpha < 1, farthest first
};

// Gathers every drawn MeshRenderer of the loaded scenes as seen from Camera::main(world) with the
// given aspect ratio (width / height), which is also stored on the camera.
RenderScene gatherRenderScene(World& world, float aspect);

}  // namespace engine
