// Text labels.
#include "platform/engine/ui/text.h"

namespace engine {

const MethodTable& Text::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

}  // namespace engine
