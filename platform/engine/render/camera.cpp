// Camera matrices, projections of points and rays, and the main-camera lookup.
#include "platform/engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/render_registry.h"

namespace engine {
namespace {
struct Clip {
  float fovDeg, nearZ, farZ, aspect;
};
Clip sane(const Camera& c, float aspect) {
  Clip k{};
  k.fovDeg = std::clamp(std::isfinite(c.fieldOfView) ? c.fieldOfView : 60.0f, 1.0f, 179.0f);
  k.nearZ = std::isfinite(c.nearClip) && c.nearClip > 1e-4f ? c.nearClip : 1e-4f;
  k.farZ = std::isfinite(c.farClip) && c.farClip > k.nearZ * 1.001f ? c.farClip : std::max(1000.0f, k.nearZ * 1000.0f);
  k.aspect = std::isfinite(aspect) && aspect > 1e-3f ? aspect : 1.0f;
  return k;
}
}  // namespace

const MethodTable& Camera::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

void Camera::onEnable() {
  if (auto* r = world().system<RenderRegistry>()) r->add(this);
}

void Camera::onDisable() {
  if (registry_ != nullptr) registry_->remove(this);
}

// Every camera that exists, so that a world without a registry (a headless run) need not walk all its objects for
// the main camera, which overlays ask for every frame.
std::vector<Camera*>& Camera::everyCamera() {
  static std::vector<Camera*> cameras;
  return cameras;
}

Camera::Camera() { everyCamera().push_back(this); }

Camera::~Camera() {
  if (registry_ != nullptr) registry_->remove(this);
  std::erase(everyCamera(), this);
}

Camera* Camera::main(const World& world) {
  // The registry knows the enabled cameras without a walk over every object.
  if (const auto* r = world.system<RenderRegistry>()) {
    for (Camera* cam : r->cameras())
      if (cam->isActiveAndEnabled() && cam->gameObject().tag == "MainCamera") return cam;
    return nullptr;
  }
  // One candidate is the answer the walk below would give; with several, the walk decides which comes first.
  Camera* only = nullptr;
  int candidates = 0;
  for (Camera* cam : everyCamera()) {
    if (&cam->world() != &world || !cam->isActiveAndEnabled() || cam->gameObject().tag != "MainCamera") continue;
    only = cam;
    ++candidates;
  }
  if (candidates <= 1) return only;
  for (GameObject* go : world.findObjectsWithTag("MainCamera")) {
    for (Camera* cam : go->getComponents<Camera>())
      if (cam->isActiveAndEnabled()) return cam;
  }
  return nullptr;
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(glm::normalize(t.rotation()));
  return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
  const Clip k = sane(*this, aspectRatio);
  return glm::perspectiveLH_NO(glm::radians(k.fovDeg), k.aspect, k.nearZ, k.farZ);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  // Behind the camera the division mirrors the point; keep it finite and let z tell.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, float width, float height) const {
  const glm::vec3 v = worldToViewportPoint(world);
  return {v.x * width, v.y * height, v.z};
}

bool Camera::isInView(const glm::vec3& world) const {
  const Clip k = sane(*this, aspect);
  const glm::vec3 v = worldToViewportPoint(world);
  return v.z >= k.nearZ && v.z <= k.farZ && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

Ray Camera::viewportPointToRay(const glm::vec2& viewport) const {
  const Clip k = sane(*this, aspect);
  const float tanHalf = std::tan(glm::radians(k.fovDeg) * 0.5f);
  const glm::vec3 local{(viewport.x * 2.0f - 1.0f) * tanHalf * k.aspect, (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f};
  const Transform& t = transform();
  return {t.position(), glm::normalize(t.rotation() * local)};
}

}  // namespace engine
