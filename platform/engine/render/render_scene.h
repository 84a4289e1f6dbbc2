// What one frame shows from the main camera: the matrices, the light, sky and fog and the meshes to
// draw, gathered from the world without touching any graphics library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/render/frustum.h"
#include "platform/engine/render/mesh.h"

namespace engine {

class World;

struct DrawItem {
  std::shared_ptr<const Mesh> mesh;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  std::string texture;        // empty: untextured
  float textureScale = 0.0f;  // > 0: world-projected texture coordinates, metres per repeat
  bool unlit = false;
  bool castShadows = true;
  std::vector<glm::mat4> bones;  // skinned: the world matrix of each bone; empty otherwise
  Aabb bounds;                   // world space, for culling
  uint64_t key = 0;              // the renderer's object id (stable while it lives)
};

// Used when the scene has no enabled Light.
inline constexpr glm::vec3 kDefaultLightDirection{0.3f, -1.0f, 0.45f};  // not normalised
inline constexpr float kDefaultAmbient = 0.35f;

struct RenderScene {
  bool hasCamera = false;  // false: no main camera, so nothing but the clear colour is drawn
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 eye{0.0f};
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float fieldOfView = 60.0f;  // vertical, degrees
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
  glm::vec3 lightColor{1.0f};                   // colour x intensity
  float ambient = kDefaultAmbient;
  // Shadows from the light, within shadowDistance of the eye.
  bool shadows = false;
  float shadowDistance = 45.0f;
  float shadowStrength = 0.75f;
  // Sky and fog, from the scene's RenderEnvironment.
  bool hasSky = false;
  glm::vec3 skyZenith{0.0f}, skyHorizon{0.0f}, skyGround{0.0f};
  float sunSize = 0.9995f;
  float fogDensity = 0.0f;  // 0: no fog
  glm::vec3 fogColor{0.0f};

  // Static renderers, filled only when their set changed since `knownStaticRevision` (see
  // gatherRenderScene); `staticRevision` names the set either way.
  uint64_t staticRevision = 0;
  bool staticsGathered = false;
  std::vector<DrawItem> statics;
  std::vector<DrawItem> opaque;       // moving renderers, colour alpha 1
  std::vector<DrawItem> transparent;  // colour alpha < 1, farthest first
};

// Gathers every drawn MeshRenderer of the loaded scenes as seen from Camera::main(world) with the
// given aspect ratio (width / height), which is also stored on the camera. The work is linear in
// the enabled renderers, not in the scene's objects. Static renderers are listed only when their
// set differs from `knownStaticRevision` (0 always lists them).
RenderScene gatherRenderScene(World& world, float aspect, uint64_t knownStaticRevision = 0);

}  // namespace engine
