// MeshRenderer's method table (it has no methods callable by name).
#include "platform/engine/render/mesh_renderer.h"

namespace engine {

const MethodTable& MeshRenderer::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

}  // namespace engine
