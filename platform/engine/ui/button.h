// A clickable widget: an interactable flag and a click event that content binds to methods by
// name. It draws through an Image on the same object, tinted while not interactable.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/ui/tracked.h"

namespace engine {

class Button final : public Component {
  QV_COMPONENT(Button)
 public:
  // Tracked (see tracked.h): they change how the button draws.
  Tracked<bool> interactable = true;
  Event onClick;
  // Multiplies the colour of the object's image while the button cannot be clicked.
  Tracked<glm::vec4> disabledTint{glm::vec4(0.78f, 0.78f, 0.78f, 0.5f)};
  // Multiply it while the pointer is over the button, and while a press on it is held (colour
  // channels are kept at most 1).
  Tracked<glm::vec4> highlightedTint{glm::vec4(1.3f, 1.3f, 1.3f, 1.0f)};
  Tracked<glm::vec4> pressedTint{glm::vec4(0.65f, 0.65f, 0.65f, 1.0f)};

  // Interactable, enabled and on an object active in the hierarchy.
  bool canClick() const;
  // Fires onClick when the button can be clicked; false (nothing fired) otherwise.
  bool click();
};

}  // namespace engine
