// Light's direction and method table.
#include "platform/engine/render/light.h"

#include "platform/engine/core/transform.h"

namespace engine {

const MethodTable& Light::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

}  // namespace engine
