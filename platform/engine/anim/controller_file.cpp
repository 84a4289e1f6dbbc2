// Reads an animator definition file (JSON) into a checked controller.
#include "platform/engine/anim/controller_file.h"

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine::anim {
namespace {

using Json = nlohmann::json;

// Walks the document keeping the path of the field being read, for error messages.
class Reader {
 public:
  explicit Reader(std::string_view source) : source_(source) {}
  const std::string& error() const { return error_; }

  bool fail(const std::string& field, const std::string& what) {
    error_ = source_ + ": " + (field.empty() ? "" : field + ": ") + what;
    return false;
  }

  bool object(const Json& j, const std::string& field, std::initializer_list<const char*> keys) {
    if (!j.is_object()) return fail(field, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) return fail(join(field, it.key()), "unknown field");
    }
    return true;
  }

  const Json* member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }

  bool string(const Json& j, const std::string& field, const char* key, bool required, std::string& out) {
    const Json* v = member(j, key);
    if (v == nullptr) return !required || fail(join(field, key), "missing");
    if (!v->is_string()) return fail(join(field, key), "expected a string");
    out = v->get<std::string>();
    return true;
  }

  bool number(const Json& j, const std::string& field, const char* key, float& out) {
    const Json* v = member(j, key);
    if (v == nullptr) return true;
    if (!v->is_number()) return fail(join(field, key), "expected a number");
    out = v->get<float>();
    return true;
  }

  bool requiredNumber(const Json& j, const std::string& field, const char* key, float& out) {
    if (member(j, key) == nullptr) return fail(join(field, key), "missing");
    return number(j, field, key, out);
  }

  bool integer(const Json& j, const std::string& field, const char* key, bool required, int& out) {
    const Json* v = member(j, key);
    if (v == nullptr) return !required || fail(join(field, key), "missing");
    if (!v->is_number_integer()) return fail(join(field, key), "expected an integer");
    const auto value = v->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return fail(join(field, key), "out of the 32-bit range");
    out = static_cast<int>(value);
    return true;
  }

  bool boolean(const Json& j, const std::string& field, const char* key, bool& out) {
    const Json* v = member(j, key);
    if (v == nullptr) return true;
    if (!v->is_boolean()) return fail(join(field, key), "expected true or false");
    out = v->get<bool>();
    return true;
  }

  const Json* array(const Json& j, const std::string& field, const char* key) {
    const Json* v = member(j, key);
    if (v == nullptr) return &empty_;
    if (!v->is_array()) {
      fail(join(field, key), "expected an array");
      return nullptr;
    }
    return v;
  }

  static std::string join(const std::string& field, const std::string& key) {
    return field.empty() ? key : field + "." + key;
  }
  static std::string at(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }

 private:
  std::string source_;
  std::string error_;
  const Json empty_ = Json::array();
};

bool readParameter(Reader& r, const Json& j, const std::string& field, ParameterDef& p) {
  if (!r.object(j, field, {"name", "type", "default"})) return false;
  std::string type;
  if (!r.string(j, field, "name", true, p.name) || !r.string(j, field, "type", true, type)) return false;
  if (type == "int") {
    p.type = ParameterType::Int;
    return r.integer(j, field, "default", false, p.defaultValue);
  }
  if (type == "trigger") {
    p.type = ParameterType::Trigger;
    if (r.member(j, "default") != nullptr)
      return r.fail(field + ".default", "a trigger starts clear and has no default");
    return true;
  }
  return r.fail(field + ".type", "expected \"int\" or \"trigger\", got \"" + type + "\"");
}

bool readState(Reader& r, const Json& j, const std::string& field, StateDef& s) {
  return r.object(j, field, {"name", "length", "speed", "loop"}) && r.string(j, field, "name", true, s.name) &&
         r.requiredNumber(j, field, "length", s.length) && r.number(j, field, "speed", s.speed) &&
         r.boolean(j, field, "loop", s.loop);
}

bool readCondition(Reader& r, const Json& j, const std::string& field, ConditionDef& c) {
  if (!r.object(j, field, {"parameter", "mode", "value"})) return false;
  std::string mode;
  if (!r.string(j, field, "parameter", true, c.parameter) || !r.string(j, field, "mode", true, mode)) return false;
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
    return r.fail(field + ".mode", "expected equals, notEquals, greater, less or trigger, got \"" + mode + "\"");
  if (c.mode == ConditionMode::Trigger) {
    if (r.member(j, "value") != nullptr) return r.fail(field + ".value", "a trigger condition has no value");
    return true;
  }
  return r.integer(j, field, "value", true, c.value);
}

bool readTransition(Reader& r, const Json& j, const std::string& field, TransitionDef& t) {
  if (!r.object(j, field, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"})) return false;
  if (!r.string(j, field, "from", true, t.from) || !r.string(j, field, "to", true, t.to)) return false;
  if (r.member(j, "exitTime") != nullptr) {
    float e = 0.0f;
    if (!r.number(j, field, "exitTime", e)) return false;
    t.exitTime = e;
  }
  if (!r.number(j, field, "duration", t.duration) || !r.boolean(j, field, "canTransitionToSelf", t.canTransitionToSelf))
    return false;
  const Json* conditions = r.array(j, field, "conditions");
  if (conditions == nullptr) return false;
  for (size_t i = 0; i < conditions->size(); ++i) {
    if (!readCondition(r, (*conditions)[i], Reader::at(field + ".conditions", i), t.conditions.emplace_back()))
      return false;
  }
  return true;
}

template <class T, class F>
bool readList(Reader& r, const Json& doc, const char* key, std::vector<T>& out, F readOne) {
  const Json* list = r.array(doc, "", key);
  if (list == nullptr) return false;
  for (size_t i = 0; i < list->size(); ++i)
    if (!readOne(r, (*list)[i], Reader::at(key, i), out.emplace_back())) return false;
  return true;
}

}  // namespace

ControllerResult parseController(std::string_view json, std::string_view source) {
  Reader r(source);
  Json doc;
  try {
    doc = Json::parse(json.begin(), json.end());
  } catch (const Json::parse_error& e) {
    r.fail("", std::string("invalid JSON: ") + e.what());
    return {nullptr, r.error()};
  }
  ControllerDef def;
  const bool ok = r.object(doc, "", {"parameters", "states", "transitions", "defaultState"}) &&
                  r.string(doc, "", "defaultState", false, def.defaultState) &&
                  readList(r, doc, "parameters", def.parameters, readParameter) &&
                  readList(r, doc, "states", def.states, readState) &&
                  readList(r, doc, "transitions", def.transitions, readTransition);
  if (!ok) return {nullptr, r.error()};
  return buildController(def, source);
}

ControllerResult loadController(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {nullptr, file.string() + ": cannot open the file"};
  std::ostringstream text;
  text << in.rdbuf();
  return parseController(text.str(), file.string());
}

}  // namespace engine::anim
