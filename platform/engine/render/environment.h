// The scene's sky and fog: what the view shows past the geometry and how distance fades it.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace engine {

class RenderRegistry;

// The first enabled environment on an active object is used. Without one the camera's background
// colour is cleared to and nothing is fogged.
class RenderEnvironment : public Component {
  QV_COMPONENT(RenderEnvironment)
 public:
  glm::vec3 skyZenith{0.22f, 0.42f, 0.72f};   // straight up
  glm::vec3 skyHorizon{0.70f, 0.78f, 0.86f};  // at eye level; the fog takes this colour too
  glm::vec3 skyGround{0.36f, 0.36f, 0.34f};   // below the horizon
  float sunSize = 0.9995f;                    // cosine of the sun disc's angular radius, [0, 1)
  // Exponential-squared fog: visibility exp(-(density * distance)^2). 0 turns it off.
  float fogDensity = 0.012f;

 protected:
  void onEnable() override;
  void onDisable() override;

 public:
  ~RenderEnvironment() override;

 private:
  friend class RenderRegistry;
  RenderRegistry* registry_ = nullptr;
};

}  // namespace engine
