// Gathering a frame's camera, light and visible meshes.
#include "platform/engine/render/render_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/world.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/light.h"
#include "platform/engine/render/mesh_renderer.h"

namespace engine {

RenderScene gatherRenderScene(World& world, float aspect) {
  RenderScene out;
  out.lightDirection = glm::normalize(kDefaultLightDirection);
  Camera* cam = Camera::main(world);
  if (cam == nullptr) return out;
  if (std::isfinite(aspect) && aspect > 0.0f) cam->aspect = aspect;
  out.hasCamera = true;
  out.view = cam->viewMatrix();
  out.projection = cam->projectionMatrix();
  out.eye = cam->transform().position();
  out.clearColor = cam->backgroundColor;

  if (const Light* light = world.findObjectOfType<Light>()) {
    out.lightDirection = light->direction();
    out.lightColor = light->color * std::max(0.0f, light->intensity);
    out.ambient = std::clamp(light->ambient, 0.0f, 1.0f);
  }

  std::vector<std::pair<float, DrawItem>> blended;
  world.forEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
      const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
      if (r == nullptr || !r->visible || !r->enabled()) continue;
      DrawItem item{r->drawnMesh(), go.transform().localToWorld(), r->color};
      if (r->color.w < 1.0f) {
        const glm::vec3 d = glm::vec3(item.model[3]) - out.eye;
        blended.emplace_back(glm::dot(d, d), std::move(item));
      } else {
        out.opaque.push_back(std::move(item));
      }
    }
  });
  std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  out.transparent.reserve(blended.size());
  for (auto& [dist, item] : blended) out.transparent.push_back(std::move(item));
  return out;
}

}  // namespace engine
