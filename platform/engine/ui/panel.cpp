// The panel mark.
#include "platform/engine/ui/panel.h"

namespace engine {

const MethodTable& Panel::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

}  // namespace engine
