// Runs one animator: parameter values, the current state and its time, and the transitions.
//
// Each update advances the current state's time by dt x machine speed x state speed, then looks
// for one transition to fire: those from any state first, then those from the current state, each
// in definition order. A transition fires when all its conditions hold and, if it has an exit time,
// the state's normalised time has reached it (for a looping state with an exit time below 1: has
// passed it during this update, on any pass). Firing consumes the triggers its conditions name;
// other set triggers stay set until something consumes or resets them. A transition with a
// duration keeps reporting the old state until it completes, and no other transition fires while
// one is in progress.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/controller.h"

namespace engine::anim {

struct StateInfo {
  std::string_view name;        // valid while the controller lives; empty with no controller
  float normalizedTime = 0.0f;  // elapsed / length; the whole part counts the passes
  float length = 0.0f;          // seconds
  float speed = 0.0f;
  bool loop = false;
  bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

class StateMachine {
 public:
  StateMachine() = default;
  explicit StateMachine(ControllerPtr controller);

  // Replaces the definition and resets.
  void setController(ControllerPtr controller);
  const ControllerPtr& controller() const { return controller_; }
  // Back to the default state at time 0, parameters at their defaults, no transition.
  void reset();

  // Parameters by name; an unknown name or the wrong type logs an error once per name and does
  // nothing (reads give 0 / false). The index forms skip the lookup for hot paths.
  int parameterIndex(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  void setInteger(int index, int value);
  int getInteger(std::string_view name) const;
  void setTrigger(std::string_view name);
  void setTrigger(int index);
  void resetTrigger(std::string_view name);
  // Set and not yet consumed.
  bool getTrigger(std::string_view name) const;

  // `dt` in seconds; negative or non-finite counts as 0.
  void update(float dt);

  // Multiplies every update's dt, [0, 10].
  void setSpeed(float speed);
  float speed() const { return speed_; }

  // The one layer (layer 0).
  StateInfo currentState() const;
  // The state a transition in progress leads to; empty name when none.
  StateInfo nextState() const;
  std::string_view currentStateName() const { return currentState().name; }
  bool isName(std::string_view name) const { return currentState().isName(name); }
  float normalizedTime() const { return currentState().normalizedTime; }
  bool isInTransition() const { return next_ >= 0; }

 private:
  int lookup(std::string_view name, ParameterType type) const;
  void warnOnce(std::string_view name, const std::string& line) const;
  StateInfo info(int state, double time) const;
  bool exitReached(const Controller::Transition& t, double prevNorm, double nowNorm) const;
  bool conditionsHold(const Controller::Transition& t) const;
  bool tryFire(int transition, double prevNorm, double nowNorm);

  ControllerPtr controller_;
  std::vector<int> values_;  // int values, and 0/1 for triggers
  int state_ = -1;
  double time_ = 0.0;  // seconds of the state's clip played
  bool fresh_ = true;  // entered and not yet advanced, so an exit time of 0 counts
  int next_ = -1;
  double nextTime_ = 0.0;
  double transitionElapsed_ = 0.0;
  double transitionDuration_ = 0.0;
  float speed_ = 1.0f;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine::anim
