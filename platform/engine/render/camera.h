// A perspective camera at its object's transform; the object tagged "MainCamera" holds the main one.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace engine {

class RenderRegistry;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// The view looks along the transform's forward (+z), with +x to the right and +y up: a left-handed
// view space whose +z goes into the screen. The projection maps view depth `nearClip` to -1 and
// `farClip` to +1 in normalised device coordinates.
class Camera : public Component {
  QV_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees, clamped to [1, 179]
  float nearClip = 0.3f;      // metres, > 0
  float farClip = 1000.0f;    // metres, > nearClip
  // Width / height of the picture. The front end sets it from the window every frame.
  float aspect = 16.0f / 9.0f;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // the clear colour, RGBA in [0, 1]

  // The main camera: the enabled Camera on the first active object tagged "MainCamera", or null.
  static Camera* main(const World& world);

  // World to view space (rotation and position only; the transform's scale does not distort it).
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const { return projectionMatrix(aspect); }
  glm::mat4 projectionMatrix(float aspectRatio) const;
  glm::mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

  // x, y in viewport units (0..1 from the bottom-left corner; inside the picture when both are in
  // [0, 1]) and z the depth in metres in front of the camera (negative behind it, where x and y
  // mean nothing).
  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  // Pixels from the bottom-left corner of a `width` x `height` picture; z as above.
  glm::vec3 worldToScreenPoint(const glm::vec3& world, float width, float height) const;
  // True when the point is in front of the camera, between the clip planes and inside the picture.
  bool isInView(const glm::vec3& world) const;
  // The ray from the camera's position through a viewport point (0.5, 0.5 is straight ahead).
  Ray viewportPointToRay(const glm::vec2& viewport) const;

  Camera();
  ~Camera() override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class RenderRegistry;
  static std::vector<Camera*>& everyCamera();
  RenderRegistry* registry_ = nullptr;
};

}  // namespace engine
