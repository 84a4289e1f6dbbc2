// The world's animators, advanced once per frame on game time.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/system.h"

namespace engine {

class Animator;

// Add it to the world: world.addSystem<AnimationSystem>(). In the after-update phase (after every
// update, named call and routine of the frame, before late updates) it advances each enabled
// Animator by the scaled frame delta, so parameters set during update take effect in the same
// frame, late updates read the new state, and a time scale of 0 freezes every animator.
class AnimationSystem : public System {
 public:
  void onAfterUpdate(World& world) override;

 private:
  friend class Animator;
  void attach(Animator& animator);
  void detach(Animator& animator);

  std::vector<Ref<Animator>> animators_;  // enabled animators, in the order they were enabled
};

}  // namespace engine
