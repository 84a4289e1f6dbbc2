// Buttons.
#include "platform/engine/ui/button.h"

namespace engine {

// Builds the method table once, on first use, chained to Component's, and lets a click through
// only when canClick() holds.
const MethodTable& Button::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

bool Button::canClick() const { return interactable && isActiveAndEnabled(); }

bool Button::click() {
  if (!canClick()) return false;
  onClick.invoke();
  return true;
}

}  // namespace engine
