// Canvas roots of widget trees.
#include "platform/engine/ui/canvas.h"

namespace engine {

const MethodTable& Canvas::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

}  // namespace engine
