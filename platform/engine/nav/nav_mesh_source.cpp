// The navigation source component: only data; the navigation system reads it when its scene is built.
#include "platform/engine/nav/nav_mesh_source.h"

namespace engine {

const MethodTable& NavMeshSource::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

}  // namespace engine
