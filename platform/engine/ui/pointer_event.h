// What a pointer press tells the components that listen for it: where, what it hit, and the
// button or slider it selected.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"

namespace engine {

struct PointerEvent {
  glm::vec2 position{0.0f};  // canvas units
  Ref<GameObject> pressed;   // the top-most widget under the pointer
  Ref<GameObject> selected;  // the button or slider it belongs to; empty when none
  GameObject* pressedObject() const { return pressed.get(); }
  GameObject* selectedObject() const { return selected.get(); }
};

// Components implement this next to engine::Component to hear presses. A press goes to the
// enabled handlers of the nearest object, from the pressed widget up through its ancestors, that
// has any (so a handler on a canvas hears every press inside it).
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& event) = 0;
};

}  // namespace engine
