// A directional light shining along its object's forward, plus the ambient term of the scene.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace engine {

class RenderRegistry;

enum class LightType { Directional };

// The first enabled light on an active object lights the scene; without one the front end uses a
// fixed light from above (see RenderScene).
class Light : public Component {
  QV_COMPONENT(Light)
 public:
  LightType type = LightType::Directional;
  glm::vec3 color{1.0f, 0.96f, 0.9f};  // linear RGB in [0, 1]
  float intensity = 1.0f;              // multiplies `color`; >= 0
  // Light every surface receives regardless of direction, as a fraction of its colour, [0, 1].
  float ambient = 0.35f;
  // Casts shadows from the renderers that cast them, within `shadowDistance` metres of the camera.
  bool shadows = true;
  float shadowDistance = 45.0f;  // m, > 0
  float shadowStrength = 0.75f;  // share of the direct light a shadow takes away, [0, 1]

  glm::vec3 direction() const;  // unit vector the light travels along (the transform's forward)

 protected:
  void onEnable() override;
  void onDisable() override;

 public:
  ~Light() override;

 private:
  friend class RenderRegistry;
  RenderRegistry* registry_ = nullptr;
};

}  // namespace engine
