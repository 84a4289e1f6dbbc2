// Reads an animator definition file (JSON) into a checked controller.
#include "platform/engine/anim/controller_file.h"

#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/engine/data/data_file.h"

namespace engine::anim {
namespace {

using data::Node;

// Reads fields of the document's nodes; the first problem stops the read and is kept, naming the file, the
// field and its line.
class Reader {
 public:
  const std::string& error() const { return error_; }

  // Always returns false, so a reader can report a problem and stop in one statement.
  bool fail(const Node& at, const std::string& what) {
    error_ = data::errorAt(at, what);
    return false;
  }
  // An absent field has no node to point at, so the error uses the parent's line and the path the
  // field would have had.
  bool failMissing(const Node& in, const char* key, const std::string& what) {
    error_ = data::errorAt(in.source(), in.childPath(key), in.line(), what);
    return false;
  }

  // Refusing unknown keys turns a misspelt optional field, such as "sped", into an error instead
  // of a silently kept default. Absent keys pass here; whether a field is required is decided when
  // it is read.
  bool object(const Node& j, std::initializer_list<const char*> keys) {
    if (!j.isObject()) return fail(j, "expected an object");
    for (const std::string& k : j.keys()) {
      bool known = false;
      for (const char* allowed : keys) known = known || k == allowed;
      if (!known) return fail(*j.member(k), "unknown field");
    }
    return true;
  }

  std::optional<Node> member(const Node& j, const char* key) { return j.member(key); }

  // An absent optional field leaves `out` as it was, so the default already in the definition
  // stands. An empty string is accepted at this stage.
  bool string(const Node& j, const char* key, bool required, std::string& out) {
    const std::optional<Node> v = j.member(key);
    if (!v) return !required || failMissing(j, key, "missing");
    if (!v->isString()) return fail(*v, "expected a string");
    out = v->asString();
    return true;
  }

  // Checks only the type and treats absence as success; ranges are left to buildController(),
  // which also covers definitions that do not come from a file.
  bool number(const Node& j, const char* key, float& out) {
    const std::optional<Node> v = j.member(key);
    if (!v) return true;
    if (!v->isNumber()) return fail(*v, "expected a number");
    out = static_cast<float>(v->asNumber());
    return true;
  }

  // The presence test comes first because number() alone would accept a missing field.
  bool requiredNumber(const Node& j, const char* key, float& out) {
    if (!j.member(key)) return failMissing(j, key, "missing");
    return number(j, key, out);
  }

  bool integer(const Node& j, const char* key, bool required, int& out) {
    const std::optional<Node> v = j.member(key);
    if (!v) return !required || failMissing(j, key, "missing");
    if (!v->isInteger()) return fail(*v, "expected an integer");
    const int64_t value = v->asInteger();
    // The range is tested while the value is still 64 bits wide, so 3000000000 is reported instead
    // of being changed by the cast.
    if (value < INT32_MIN || value > INT32_MAX) return fail(*v, "out of the 32-bit range");
    out = static_cast<int>(value);
    return true;
  }

  bool boolean(const Node& j, const char* key, bool& out) {
    const std::optional<Node> v = j.member(key);
    if (!v) return true;
    if (!v->isBool()) return fail(*v, "expected true or false");
    out = v->asBool();
    return true;
  }

  // The member's elements; none when absent; nullopt (with the error set) when it is not an array.
  std::optional<std::vector<Node>> array(const Node& j, const char* key) {
    std::vector<Node> out;
    const std::optional<Node> v = j.member(key);
    if (!v) return out;
    if (!v->isArray()) {
      fail(*v, "expected an array");
      return std::nullopt;
    }
    for (size_t i = 0; i < v->size(); ++i) out.push_back(v->at(i));
    return out;
  }

 private:
  std::string error_;
};

// The type is read before the default because it decides whether a default is allowed at all. An
// int without one keeps the 0 from ParameterDef.
bool readParameter(Reader& r, const Node& j, ParameterDef& p) {
  if (!r.object(j, {"name", "type", "default"})) return false;
  std::string type;
  if (!r.string(j, "name", true, p.name) || !r.string(j, "type", true, type)) return false;
  if (type == "int") {
    p.type = ParameterType::Int;
    return r.integer(j, "default", false, p.defaultValue);
  }
  if (type == "trigger") {
    p.type = ParameterType::Trigger;
    if (const std::optional<Node> d = r.member(j, "default"))
      return r.fail(*d, "a trigger starts clear and has no default");
    return true;
  }
  // The member can be dereferenced because the required read above has already found it.
  return r.fail(*j.member("type"), "expected \"int\" or \"trigger\", got \"" + type + "\"");
}

// The chain stops at the first failure, which keeps that error from being overwritten by a later
// one. Without the keys, speed stays 1 and loop stays false; length must be written out even
// though StateDef has a default for it.
bool readState(Reader& r, const Node& j, StateDef& s) {
  return r.object(j, {"name", "length", "speed", "loop"}) && r.string(j, "name", true, s.name) &&
         r.requiredNumber(j, "length", s.length) && r.number(j, "speed", s.speed) && r.boolean(j, "loop", s.loop);
}

// Checks the condition's own shape only. Whether the parameter exists and its type suits the mode
// is decided in buildController(), where all parameters are known.
bool readCondition(Reader& r, const Node& j, ConditionDef& c) {
  if (!r.object(j, {"parameter", "mode", "value"})) return false;
  std::string mode;
  if (!r.string(j, "parameter", true, c.parameter) || !r.string(j, "mode", true, mode)) return false;
  static const struct {
    const char* name;
    ConditionMode mode;
  } kModes[] = {{"equals", ConditionMode::Equals},
                {"notEquals", ConditionMode::NotEquals},
                {"greater", ConditionMode::Greater},
                {"less", ConditionMode::Less},
                {"trigger", ConditionMode::Trigger}};
  bool known = false;
  for (const auto& m : kModes) {
    if (mode == m.name) {
      c.mode = m.mode;
      known = true;
    }
  }
  if (!known)
    return r.fail(*j.member("mode"), "expected equals, notEquals, greater, less or trigger, got \"" + mode + "\"");
  if (c.mode == ConditionMode::Trigger) {
    if (const std::optional<Node> v = r.member(j, "value")) return r.fail(*v, "a trigger condition has no value");
    return true;
  }
  // A comparison has to state its value; 0 is not assumed when it is missing.
  return r.integer(j, "value", true, c.value);
}

bool readTransition(Reader& r, const Node& j, TransitionDef& t) {
  if (!r.object(j, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"})) return false;
  if (!r.string(j, "from", true, t.from) || !r.string(j, "to", true, t.to)) return false;
  // Presence is tested separately because number() reports success for an absent key. Without the
  // test, a transition with no exit time would get one of 0, and one lacking conditions would then
  // pass the builder's check.
  if (r.member(j, "exitTime")) {
    float e = 0.0f;
    if (!r.number(j, "exitTime", e)) return false;
    t.exitTime = e;
  }
  if (!r.number(j, "duration", t.duration) || !r.boolean(j, "canTransitionToSelf", t.canTransitionToSelf)) return false;
  const std::optional<std::vector<Node>> conditions = r.array(j, "conditions");
  // An empty optional means "conditions" was not an array; an absent key gives an empty list and
  // continues.
  if (!conditions) return false;
  for (const Node& c : *conditions)
    if (!readCondition(r, c, t.conditions.emplace_back())) return false;
  return true;
}

// Appends one element per node and lets readOne fill it in place, starting from the defaults of T.
// The reference from emplace_back is used only during that call, so later growth of the vector
// does no harm. A failed element stays in `out`, but parseController() then drops the whole
// definition.
template <class T, class F>
bool readList(Reader& r, const Node& doc, const char* key, std::vector<T>& out, F readOne) {
  const std::optional<std::vector<Node>> list = r.array(doc, key);
  if (!list) return false;
  for (const Node& n : *list)
    if (!readOne(r, n, out.emplace_back())) return false;
  return true;
}

}  // namespace

// Works in three stages, each of which can end the load with its own message: the JSON syntax,
// then field names and types, then the meaning of the values in buildController(). Errors of the
// last stage name the field but not its line, because the definition no longer refers to the
// document's nodes.
ControllerResult parseController(std::string_view json, std::string_view source) {
  const data::ParseResult parsed = data::parse(json, source);
  if (!parsed) return {nullptr, parsed.error};
  Reader r;
  const Node doc = parsed.root();
  ControllerDef def;
  // defaultState can be read before the states because only its text is taken here; the name is
  // looked up once the builder has stored all states.
  const bool ok = r.object(doc, {"parameters", "states", "transitions", "defaultState"}) &&
                  r.string(doc, "defaultState", false, def.defaultState) &&
                  readList(r, doc, "parameters", def.parameters, readParameter) &&
                  readList(r, doc, "states", def.states, readState) &&
                  readList(r, doc, "transitions", def.transitions, readTransition);
  if (!ok) return {nullptr, r.error()};
  return buildController(def, source);
}

ControllerResult loadController(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = data::readText(file, error);
  if (!text) return {nullptr, error};
  // The path becomes the source name, so messages from every later stage identify the file.
  return parseController(*text, file.string());
}

}  // namespace engine::anim
