// A scene object's animator: a state machine from content, driven by the game's parameters.
#pragma once

#include <string_view>

#include "platform/engine/anim/controller.h"
#include "platform/engine/anim/state_machine.h"
#include "platform/engine/core/component.h"

namespace engine {

// Needs an AnimationSystem in the world to advance (without one it logs an error once and stays
// in its default state). Disabling the component, or deactivating its object, returns the machine
// to its default state with default parameters unless keepStateOnDisable is set.
class Animator : public Component {
  QV_COMPONENT(Animator)
 public:
  Animator() = default;
  explicit Animator(anim::ControllerPtr controller) : machine_(std::move(controller)) {}

  bool keepStateOnDisable = false;

  // Replaces the definition and resets the machine.
  void setController(anim::ControllerPtr controller) { machine_.setController(std::move(controller)); }
  const anim::ControllerPtr& controller() const { return machine_.controller(); }

  void setInteger(std::string_view name, int value) { machine_.setInteger(name, value); }
  int getInteger(std::string_view name) const { return machine_.getInteger(name); }
  void setTrigger(std::string_view name) { machine_.setTrigger(name); }
  void resetTrigger(std::string_view name) { machine_.resetTrigger(name); }
  bool getTrigger(std::string_view name) const { return machine_.getTrigger(name); }

  // The state machine has one layer; other layers log an error and report layer 0.
  anim::StateInfo currentStateInfo(int layer = 0) const;
  anim::StateInfo nextStateInfo(int layer = 0) const;
  bool isInTransition(int layer = 0) const;

  // Multiplies the frame delta, [0, 10].
  void setSpeed(float speed) { machine_.setSpeed(speed); }
  float speed() const { return machine_.speed(); }

  anim::StateMachine& stateMachine() { return machine_; }
  const anim::StateMachine& stateMachine() const { return machine_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void checkLayer(int layer) const;

  anim::StateMachine machine_;
  bool warnedNoSystem_ = false;
  mutable bool warnedLayer_ = false;
};

}  // namespace engine
