// The pointer-down event.
#include "platform/engine/ui/pointer_down_trigger.h"

namespace engine {

// Hands each press on to the bound methods, with the object the press selected as their argument.
const MethodTable& PointerDownTrigger::staticMethods() {
  static const MethodTable t(&Component::staticMethods());
  return t;
}

void PointerDownTrigger::onPointerDown(const PointerEvent& event) { pointerDown.invoke(MethodArg(event.selected)); }

}  // namespace engine
