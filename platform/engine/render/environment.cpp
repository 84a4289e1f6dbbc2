// RenderEnvironment's method table and place in the render registry.
#include "platform/engine/render/environment.h"

#include "platform/engine/core/world.h"
#include "platform/engine/render/render_registry.h"

namespace engine {

// Enters the environment in the world's RenderRegistry, if there is one, when enabled, and takes
// it out when disabled or destroyed. Removal goes through registry_, so it needs no lookup in the
// world.
const MethodTable& RenderEnvironment::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

void RenderEnvironment::onEnable() {
  if (auto* r = world().system<RenderRegistry>()) r->add(this);
}

void RenderEnvironment::onDisable() {
  if (registry_ != nullptr) registry_->remove(this);
}

RenderEnvironment::~RenderEnvironment() {
  if (registry_ != nullptr) registry_->remove(this);
}

}  // namespace engine
