// The touch controls' frame step.
#include "platform/overlays/touch_input_system.h"

#include <algorithm>

#include "platform/engine/core/world.h"
#include "platform/overlays/touch_input.h"

namespace overlays {

// Holds the registered controls as references that may turn empty, and steps the enabled ones on
// every physics callback. Adding and removing both sweep out empty entries, and adding skips a
// control already listed, so none is stepped twice in one pass.
void TouchInputSystem::add(TouchInput& input) {
  std::erase_if(inputs_, [](const engine::Ref<TouchInput>& r) { return !r; });
  if (std::none_of(inputs_.begin(), inputs_.end(), [&](const engine::Ref<TouchInput>& r) { return r.get() == &input; }))
    inputs_.emplace_back(&input);
}

void TouchInputSystem::remove(const TouchInput& input) {
  std::erase_if(inputs_, [&](const engine::Ref<TouchInput>& r) { return !r || r.get() == &input; });
}

void TouchInputSystem::onPhysics(engine::World& /*world*/) {
  // A copy: a control's step may switch another set of controls off.
  const std::vector<engine::Ref<TouchInput>> inputs = inputs_;
  // The check comes at each entry's turn, so a control disabled by an earlier one's step is
  // skipped.
  for (const engine::Ref<TouchInput>& r : inputs)
    if (TouchInput* t = r.get(); t != nullptr && t->isActiveAndEnabled()) t->frame();
}

TouchInputSystem& addTouchInputSystem(engine::World& world) {
  if (TouchInputSystem* s = world.system<TouchInputSystem>()) return *s;
  return world.addSystem<TouchInputSystem>();
}

}  // namespace overlays
