// Checks an animator definition and resolves its names to indices.
#include "platform/engine/anim/controller.h"

#include <cmath>

namespace engine::anim {

// Turns a content definition into a checked Controller whose transitions refer to states and
// parameters by index. buildController() runs one ControllerBuilder over the definition, which
// stores parameters, then states, then transitions; the order matters because transitions look up
// their names in what was stored before. The first problem stops the build with a message naming
// the field, and the half-filled controller is dropped.
int Controller::parameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Controller::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// A friend of Controller, because the fields it fills have only read access from outside.
struct ControllerBuilder {
  std::string source;
  std::string error;

  // Returns false so that a check can record its message and leave build() in one statement. A
  // source "a.json" gives, for example, "a.json: states[2].length: must be a number of seconds
  // above 0".
  bool fail(const std::string& field, const std::string& what) {
    error = source + ": " + field + ": " + what;
    return false;
  }

  static std::string at(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

  bool build(const ControllerDef& def, Controller& c) {
    c.source_ = source;
    if (def.states.empty()) return fail("states", "needs at least one state");
    for (size_t i = 0; i < def.parameters.size(); ++i) {
      const ParameterDef& p = def.parameters[i];
      const std::string field = at("parameters", i);
      if (p.name.empty()) return fail(field + ".name", "must not be empty");
      // The lookup sees only the parameters stored so far, so the later of two equal names is the
      // one reported.
      if (c.parameterIndex(p.name) >= 0) return fail(field + ".name", "'" + p.name + "' is declared twice");
      c.parameters_.push_back(p);
      // A default given for a trigger is overridden here, not rejected.
      if (p.type == ParameterType::Trigger) c.parameters_.back().defaultValue = 0;
    }
    for (size_t i = 0; i < def.states.size(); ++i) {
      const StateDef& s = def.states[i];
      const std::string field = at("states", i);
      if (s.name.empty()) return fail(field + ".name", "must not be empty");
      if (s.name == kAnyState) return fail(field + ".name", "'any' names transitions from any state");
      if (c.stateIndex(s.name) >= 0) return fail(field + ".name", "'" + s.name + "' is declared twice");
      // NaN <= 0 is false, so the finite test is what keeps NaN out; the speed, exit time and
      // duration checks do the same.
      if (!std::isfinite(s.length) || s.length <= 0.0f)
        return fail(field + ".length", "must be a number of seconds above 0");
      if (!std::isfinite(s.speed) || s.speed < 0.0f) return fail(field + ".speed", "must be a number of at least 0");
      c.states_.push_back(s);
    }
    if (def.defaultState.empty()) {
      c.defaultState_ = 0;
    } else if ((c.defaultState_ = c.stateIndex(def.defaultState)) < 0) {
      return fail("defaultState", "no state named '" + def.defaultState + "'");
    }
    // One list per state, empty for a state without transitions, so transitionsFrom() can index it
    // with any valid state.
    c.fromState_.resize(c.states_.size());
    for (size_t i = 0; i < def.transitions.size(); ++i) {
      const TransitionDef& t = def.transitions[i];
      const std::string field = at("transitions", i);
      Controller::Transition out;
      const bool fromAny = t.from == kAnyState;
      // -1 can mean "any state" here or come from a failed lookup; fromAny tells the two apart
      // before the value is kept.
      out.from = fromAny ? -1 : c.stateIndex(t.from);
      if (!fromAny && out.from < 0) return fail(field + ".from", "no state named '" + t.from + "'");
      out.to = c.stateIndex(t.to);
      if (out.to < 0) return fail(field + ".to", "no state named '" + t.to + "'");
      for (size_t k = 0; k < t.conditions.size(); ++k) {
        const ConditionDef& cd = t.conditions[k];
        const std::string cf = field + "." + at("conditions", k);
        const int p = c.parameterIndex(cd.parameter);
        if (p < 0) return fail(cf + ".parameter", "no parameter named '" + cd.parameter + "'");
        const bool trigger = c.parameters_[static_cast<size_t>(p)].type == ParameterType::Trigger;
        if (trigger && cd.mode != ConditionMode::Trigger)
          return fail(cf + ".mode", "'" + cd.parameter + "' is a trigger; its condition mode is \"trigger\"");
        if (!trigger && cd.mode == ConditionMode::Trigger)
          return fail(cf + ".mode", "'" + cd.parameter + "' is an int; use equals, notEquals, greater or less");
        out.conditions.push_back({p, cd.mode, cd.value});
      }
      // An exit time of 0 is still an exit time, so it is enough for a transition without
      // conditions.
      if (t.exitTime) {
        if (fromAny) return fail(field + ".exitTime", "a transition from any state has no exit time");
        if (!std::isfinite(*t.exitTime) || *t.exitTime < 0.0f)
          return fail(field + ".exitTime", "must be a normalised time of at least 0");
        out.hasExitTime = true;
        out.exitTime = *t.exitTime;
      } else if (t.conditions.empty()) {
        return fail(field, "needs conditions or an exit time, or it would fire at once every time");
      }
      if (!std::isfinite(t.duration) || t.duration < 0.0f)
        return fail(field + ".duration", "must be a number of seconds of at least 0");
      out.duration = t.duration;
      out.canTransitionToSelf = t.canTransitionToSelf;
      // Taken before the push, so it is the position the new transition will have. Appending in
      // this loop keeps both index lists in definition order.
      const int index = static_cast<int>(c.transitions_.size());
      c.transitions_.push_back(std::move(out));
      if (fromAny)
        c.fromAny_.push_back(index);
      else
        c.fromState_[static_cast<size_t>(c.transitions_.back().from)].push_back(index);
    }
    return true;
  }
};

ControllerResult buildController(const ControllerDef& def, std::string_view source) {
  ControllerBuilder b{std::string(source), {}};
  // Writable only while it is being built: the result holds a pointer to const, so machines
  // sharing the controller cannot change it.
  auto c = std::make_shared<Controller>();
  if (!b.build(def, *c)) return {nullptr, b.error};
  return {std::move(c), {}};
}

}  // namespace engine::anim
