// MeshRenderer's method table and its place in the world's render registry.
#include "platform/engine/render/mesh_renderer.h"

#include "platform/engine/core/world.h"
#include "platform/engine/render/render_registry.h"

namespace engine {

const MethodTable& MeshRenderer::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

// A renderer freed without being disabled first (an object that never woke) still leaves the list.
MeshRenderer::~MeshRenderer() {
  if (registry_ != nullptr) registry_->remove(this);
}

void MeshRenderer::onEnable() {
  if (auto* r = world().system<RenderRegistry>()) r->add(this);
}

void MeshRenderer::onDisable() {
  if (registry_ != nullptr) registry_->remove(this);
}

void MeshRenderer::onDestroy() {
  if (registry_ != nullptr) registry_->remove(this);
}

}  // namespace engine
