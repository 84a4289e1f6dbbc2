// A scene object's animator: a state machine from content, driven by the game's parameters.
#include "platform/engine/anim/animator.h"

#include "platform/engine/anim/animation_system.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {

// Ties the component's enabled state to the world's animation system: enabling registers the
// animator, disabling removes it, and the system advances the state machine in between. State
// queries go straight to that machine, after a check that reports a layer it does not have.
const MethodTable& Animator::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

void Animator::onEnable() {
  if (AnimationSystem* sys = world().system<AnimationSystem>()) {
    sys->attach(*this);
  } else if (!warnedNoSystem_) {
    warnedNoSystem_ = true;
    logError("Animator on '" + gameObject().path() + "': the world has no AnimationSystem; it does not advance");
  }
}

void Animator::onDisable() {
  if (AnimationSystem* sys = world().system<AnimationSystem>()) sys->detach(*this);
  // Not tied to the system's presence, so an animator that was never advanced still loses the
  // parameters set on it.
  if (!keepStateOnDisable) machine_.reset();
}

void Animator::checkLayer(int layer) const {
  // One flag covers every wrong layer number, so a query repeated each frame logs once. It is
  // mutable because the queries are const.
  if (layer == 0 || warnedLayer_) return;
  warnedLayer_ = true;
  logError("Animator on '" + gameObject().path() + "': layer " + std::to_string(layer) +
           " asked for; it has only layer 0");
}

anim::StateInfo Animator::currentStateInfo(int layer) const {
  checkLayer(layer);
  return machine_.currentState();
}

anim::StateInfo Animator::nextStateInfo(int layer) const {
  checkLayer(layer);
  return machine_.nextState();
}

bool Animator::isInTransition(int layer) const {
  checkLayer(layer);
  return machine_.isInTransition();
}

}  // namespace engine
