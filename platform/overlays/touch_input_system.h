// Runs the touch controls at a fixed point of every frame: after input edges and before any
// per-frame call, so every reader sees this frame's stick, look and zoom axes.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/system.h"

namespace engine {
class World;
}

namespace overlays {

class TouchInput;

class TouchInputSystem final : public engine::System {
 public:
  // TouchInput components join while enabled and leave when disabled.
  void add(TouchInput& input);
  void remove(const TouchInput& input);
  size_t size() const { return inputs_.size(); }

  void onPhysics(engine::World& world) override;

 private:
  std::vector<engine::Ref<TouchInput>> inputs_;
};

// The world's touch system, added on first use. Call it while setting a world up or from a scene
// builder, never from inside another system's callback (the world is iterating its systems then).
TouchInputSystem& addTouchInputSystem(engine::World& world);

}  // namespace overlays
