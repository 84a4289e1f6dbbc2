// Light's direction, method table and place in the render registry.
#include "platform/engine/render/light.h"

#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/render_registry.h"

namespace engine {

// Enters the light in the world's RenderRegistry, if there is one, when enabled, and removes it
// through registry_ when disabled or destroyed. The direction is computed from the transform on
// each call, so it follows rotation without an update.
const MethodTable& Light::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

void Light::onEnable() {
  if (auto* r = world().system<RenderRegistry>()) r->add(this);
}

void Light::onDisable() {
  if (registry_ != nullptr) registry_->remove(this);
}

Light::~Light() {
  if (registry_ != nullptr) registry_->remove(this);
}

}  // namespace engine
