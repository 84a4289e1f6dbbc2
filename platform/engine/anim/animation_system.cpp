// The world's animators, advanced once per frame on game time.
#include "platform/engine/anim/animation_system.h"

#include <algorithm>

#include "platform/engine/anim/animator.h"
#include "platform/engine/core/world.h"

namespace engine {

void AnimationSystem::attach(Animator& animator) {
  detach(animator);
  animators_.emplace_back(animator);
}

void AnimationSystem::detach(Animator& animator) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.get() == &animator; });
}

void AnimationSystem::onAfterUpdate(World& world) {
  const float dt = world.time().deltaTime();
  // By index: a state change never enables or disables animators, but stay safe if one does.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i].get()) a->stateMachine().update(dt);
}

}  // namespace engine
