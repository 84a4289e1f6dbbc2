// A pointer-down event content binds by name: presses on the widget it sits on, or inside it, call the
// bound methods with the object the press selected.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/ui/pointer_event.h"

namespace engine {

// On a canvas it hears every press on that canvas (unless a widget nearer the press has handlers of its own).
// `pointerDown` passes the button or slider the press selected, or an empty object when it selected none.
class PointerDownTrigger : public Component, public PointerDownHandler {
  QV_COMPONENT(PointerDownTrigger)
 public:
  Event pointerDown;
  void onPointerDown(const PointerEvent& event) override;
};

}  // namespace engine
