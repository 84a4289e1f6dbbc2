// Runs one animator: parameter values, the current state and its time, and the transitions.
#include "platform/engine/anim/state_machine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"

namespace engine::anim {

// Plays an animator definition by keeping parameter values, clocks and state indices on top of a
// shared controller. The setters write into values_; update() then moves the clocks and asks
// tryFire() about candidate transitions, which checks exit time and conditions before it changes
// the state. A transition with a duration runs two states side by side, state_ and next_, until
// update() swaps them. An index of -1 means no state, and the info calls answer it with an empty
// StateInfo.
StateMachine::StateMachine(ControllerPtr controller) { setController(std::move(controller)); }

// Clears the reported names too, because they belong to the old definition: a name missing there
// may exist in the new one, and a fresh mistake deserves its own log line.
void StateMachine::setController(ControllerPtr controller) {
  controller_ = std::move(controller);
  warned_.clear();
  reset();
}

// Leaves speed_ and the reported names as they are. Without a controller values_ stays empty, and
// the index setters rely on that: their bounds check returns before controller_ is dereferenced.
void StateMachine::reset() {
  values_.clear();
  state_ = -1;
  next_ = -1;
  time_ = nextTime_ = transitionElapsed_ = transitionDuration_ = 0.0;
  fresh_ = true;
  if (!controller_) return;
  // Keeps values_ in the controller's parameter order, so one index serves both lists.
  for (const ParameterDef& p : controller_->parameters()) values_.push_back(p.defaultValue);
  state_ = controller_->defaultState();
}

// Keyed by the parameter name alone, so a bad call made every frame logs one line. warned_ is
// mutable because the const getters report through here as well.
void StateMachine::warnOnce(std::string_view name, const std::string& line) const {
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  logError(line);
}

// Gives an index valid in values_, or -1 after reporting why. The named setters and getters go
// through here, so a type mismatch cannot write an int into a trigger's slot.
int StateMachine::lookup(std::string_view name, ParameterType type) const {
  if (!controller_) {
    warnOnce(name, "animator: no controller; parameter '" + std::string(name) + "' ignored");
    return -1;
  }
  const int i = controller_->parameterIndex(name);
  if (i < 0) {
    warnOnce(name, "animator: " + controller_->source() + " has no parameter '" + std::string(name) + "'");
    return -1;
  }
  if (controller_->parameters()[static_cast<size_t>(i)].type != type) {
    warnOnce(name, "animator: parameter '" + std::string(name) + "' of " + controller_->source() + " is " +
                       (type == ParameterType::Int ? "a trigger, not an int" : "an int, not a trigger"));
    return -1;
  }
  return i;
}

// Logs nothing for an unknown name. The resulting -1 can be passed straight to the index setters,
// which ignore it.
int StateMachine::parameterIndex(std::string_view name) const {
  return controller_ ? controller_->parameterIndex(name) : -1;
}

void StateMachine::setInteger(std::string_view name, int value) {
  if (const int i = lookup(name, ParameterType::Int); i >= 0) values_[static_cast<size_t>(i)] = value;
}

void StateMachine::setInteger(int index, int value) {
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return;
  if (controller_->parameters()[static_cast<size_t>(index)].type == ParameterType::Int)
    values_[static_cast<size_t>(index)] = value;
}

int StateMachine::getInteger(std::string_view name) const {
  const int i = lookup(name, ParameterType::Int);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0;
}

void StateMachine::setTrigger(std::string_view name) {
  if (const int i = lookup(name, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void StateMachine::setTrigger(int index) {
  if (index < 0 || static_cast<size_t>(index) >= values_.size()) return;
  if (controller_->parameters()[static_cast<size_t>(index)].type == ParameterType::Trigger)
    values_[static_cast<size_t>(index)] = 1;
}

void StateMachine::resetTrigger(std::string_view name) {
  if (const int i = lookup(name, ParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

bool StateMachine::getTrigger(std::string_view name) const {
  const int i = lookup(name, ParameterType::Trigger);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}

// The finite test comes first because clamp would hand NaN back unchanged. So -2 gives 0, 25 gives
// 10, and NaN or infinity gives 1.
void StateMachine::setSpeed(float speed) { speed_ = std::isfinite(speed) ? std::clamp(speed, 0.0f, 10.0f) : 1.0f; }

// The normalised time is not wrapped: 3 s into a 2 s clip reads 1.5, for a state that loops and
// for one that does not.
StateInfo StateMachine::info(int state, double time) const {
  if (!controller_ || state < 0) return {};
  const StateDef& s = controller_->states()[static_cast<size_t>(state)];
  return {s.name, static_cast<float>(time / s.length), s.length, s.speed, s.loop};
}

StateInfo StateMachine::currentState() const { return info(state_, time_); }
StateInfo StateMachine::nextState() const { return info(next_, nextTime_); }

bool StateMachine::exitReached(const Controller::Transition& t, double prevNorm, double nowNorm) const {
  if (!t.hasExitTime) return true;
  const StateDef& s = controller_->states()[static_cast<size_t>(state_)];
  const double e = t.exitTime;
  // This test stays true once reached, so a condition that becomes true later can still fire the
  // transition. The looping test below holds just for the update that passes the exit point.
  if (!s.loop || e >= 1.0) return nowNorm >= e;
  // Some pass k reached k + e during this update; a fresh state counts its start.
  const double from = fresh_ ? std::nextafter(prevNorm, -1.0) : prevNorm;
  // Counts the exit points behind each time. With e = 0.25, going from 0.9 to 1.3 gives
  // floor(1.05) = 1 against floor(0.65) = 0, so one was passed; going from 0.3 to 0.9 gives 0 and
  // 0. For a fresh state with e = 0, the nudged start floors to -1, so the exit counts even if the
  // step is 0.
  return std::floor(nowNorm - e) > std::floor(from - e);
}

// An empty condition list holds, which lets a transition depend on its exit time alone.
bool StateMachine::conditionsHold(const Controller::Transition& t) const {
  for (const Controller::Condition& c : t.conditions) {
    const int v = values_[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Equals:
        ok = v == c.value;
        break;
      case ConditionMode::NotEquals:
        ok = v != c.value;
        break;
      case ConditionMode::Greater:
        ok = v > c.value;
        break;
      case ConditionMode::Less:
        ok = v < c.value;
        break;
      case ConditionMode::Trigger:
        ok = v != 0;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool StateMachine::tryFire(int index, double prevNorm, double nowNorm) {
  const Controller::Transition& t = controller_->transitions()[static_cast<size_t>(index)];
  // Without this, an any-state transition whose condition stays true would restart its own target
  // on every update.
  if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) return false;
  if (!exitReached(t, prevNorm, nowNorm) || !conditionsHold(t)) return false;
  // Triggers are cleared once the whole transition is known to fire. If one of two needed triggers
  // is missing, the other stays set for a later update.
  for (const Controller::Condition& c : t.conditions)
    if (c.mode == ConditionMode::Trigger) values_[static_cast<size_t>(c.parameter)] = 0;
  // state_ keeps the old state here; update() makes the target current when the duration has run
  // out.
  if (t.duration > 0.0f) {
    next_ = t.to;
    nextTime_ = 0.0;
    transitionElapsed_ = 0.0;
    transitionDuration_ = t.duration;
  } else {
    state_ = t.to;
    time_ = 0.0;
    fresh_ = true;
  }
  return true;
}

// A step of 0 still checks the transitions, so a trigger can fire while the machine's speed is 0.
void StateMachine::update(float dt) {
  if (!controller_ || state_ < 0) return;
  const double step = (std::isfinite(dt) && dt > 0.0f ? dt : 0.0) * speed_;
  const auto& states = controller_->states();
  const StateDef& current = states[static_cast<size_t>(state_)];
  // Taken before the clock moves, since exitReached() needs both ends of the interval this update
  // covers.
  const double prevNorm = time_ / current.length;
  time_ += step * current.speed;
  const double nowNorm = time_ / current.length;

  // The transition's own clock ignores the states' speeds. With machine speed 2, dt 0.1 and a
  // target speed of 0.5, the target advances 0.1 s and the transition 0.2 s.
  if (next_ >= 0) {
    nextTime_ += step * states[static_cast<size_t>(next_)].speed;
    transitionElapsed_ += step;
    if (transitionElapsed_ >= transitionDuration_) {
      state_ = next_;
      time_ = nextTime_;
      next_ = -1;
      // The target already played during the transition, so its start must not count again as an
      // exit point at 0.
      fresh_ = false;
    }
    return;
  }

  const bool wasFresh = fresh_;
  // Returning after a successful tryFire() limits an update to one transition and leaves the loop
  // before a changed state_ could matter.
  for (int i : controller_->anyStateTransitions())
    if (tryFire(i, prevNorm, nowNorm)) return;
  for (int i : controller_->transitionsFrom(state_))
    if (tryFire(i, prevNorm, nowNorm)) return;
  // Reached when nothing fired, so a state just entered by an instant transition keeps its mark
  // for the next update.
  if (wasFresh) fresh_ = false;
}

}  // namespace engine::anim
