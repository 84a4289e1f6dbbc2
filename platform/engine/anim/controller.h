// An animator's state machine as content defines it: states, parameters, transitions, default state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

// The `from` of a transition that may fire in whatever state the machine is in.
inline constexpr std::string_view kAnyState = "any";

enum class ParameterType { Int, Trigger };

struct ParameterDef {
  std::string name;  // unique among parameters, not empty
  ParameterType type = ParameterType::Int;
  int defaultValue = 0;  // ints only; a trigger starts clear
};

struct StateDef {
  std::string name;     // unique among states, not empty, not "any"
  float length = 1.0f;  // seconds of the state's clip at speed 1, > 0
  float speed = 1.0f;   // playback rate, >= 0
  // A looping state's exit times below 1 recur every pass; either way the normalised time runs on
  // past 1 (a non-looping clip holds its last pose).
  bool loop = false;
};

enum class ConditionMode { Equals, NotEquals, Greater, Less, Trigger };

struct ConditionDef {
  std::string parameter;
  ConditionMode mode = ConditionMode::Equals;  // Trigger for trigger parameters, the others for ints
  int value = 0;                               // compared with the int parameter
};

struct TransitionDef {
  std::string from;                      // a state's name or kAnyState
  std::string to;                        // a state's name
  std::vector<ConditionDef> conditions;  // all must hold; triggers among them are consumed on firing
  // Normalised time of the `from` state after which the transition may fire; none = any time.
  // Not allowed from any state. Needs conditions when absent.
  std::optional<float> exitTime;
  float duration = 0.0f;  // seconds the change takes, >= 0; the machine reports the old state meanwhile
  // From any state only: may fire while the machine is already in `to` (restarting it).
  bool canTransitionToSelf = false;
};

struct ControllerDef {
  std::vector<ParameterDef> parameters;
  std::vector<StateDef> states;  // at least one
  std::vector<TransitionDef> transitions;
  std::string defaultState;  // empty = the first state
};

// A checked definition with names resolved to indices, shared by every machine that runs it.
class Controller {
 public:
  struct Condition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::Equals;
    int value = 0;
  };
  struct Transition {
    int from = -1;  // -1 = any state
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    float duration = 0.0f;
    bool canTransitionToSelf = false;
  };

  const std::string& source() const { return source_; }
  const std::vector<ParameterDef>& parameters() const { return parameters_; }
  const std::vector<StateDef>& states() const { return states_; }
  const std::vector<Transition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }
  // -1 when there is no such name.
  int parameterIndex(std::string_view name) const;
  int stateIndex(std::string_view name) const;
  // Indices into transitions(), in definition order: those from any state, and those from `state`.
  const std::vector<int>& anyStateTransitions() const { return fromAny_; }
  const std::vector<int>& transitionsFrom(int state) const { return fromState_[static_cast<size_t>(state)]; }

 private:
  friend struct ControllerBuilder;
  std::string source_;
  std::vector<ParameterDef> parameters_;
  std::vector<StateDef> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = 0;
  std::vector<int> fromAny_;
  std::vector<std::vector<int>> fromState_;
};

using ControllerPtr = std::shared_ptr<const Controller>;

// Either a controller or a message "<source>: <field>: <what is wrong>".
struct ControllerResult {
  ControllerPtr controller;
  std::string error;
  explicit operator bool() const { return controller != nullptr; }
};

// Checks a definition; `source` names its origin (a file) in error messages. Field names in
// messages are those of the definition file ("states[2].length").
ControllerResult buildController(const ControllerDef& def, std::string_view source);

}  // namespace engine::anim
