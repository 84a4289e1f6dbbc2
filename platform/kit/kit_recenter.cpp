// Shifting the loaded world back toward the origin.
#include "platform/kit/kit_recenter.h"

#include <glm/geometric.hpp>

#include "platform/engine/core/world.h"

namespace kit {

// After the frame's updates, checks how far the body is from the origin on the ground plane and,
// past the limit, moves all loaded roots by one shared offset, so distances between them hold.
const engine::MethodTable& KitRecenter::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("recenter", &KitRecenter::recenter);
  return t;
}

void KitRecenter::recenter() {
  const glm::vec3 p = transform().position();
  // Height is kept: a body at (2100, 5, 300) gives (-2100, 0, -300).
  const glm::vec3 shift{-p.x, 0.0f, -p.z};
  for (engine::Scene* scene : world().loadedScenes())
    for (engine::GameObject* root : scene->rootObjects()) root->transform().translate(shift);
  lastRecenterTime = world().time().time();
  ++recenterCount;
}

void KitRecenter::lateUpdate() {
  const glm::vec3 p = transform().position();
  if (glm::length(glm::vec2(p.x, p.z)) > recenterDistance) recenter();
}

}  // namespace kit
