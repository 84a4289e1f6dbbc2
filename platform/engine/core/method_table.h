// Per-class tables of methods callable by name: named calls, routines started by name, and the
// buttons, sliders and events that content binds to a component's public methods.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {

class Component;
class GameObject;
class Routine;

// The argument a bound call passes: none, or a constant set in the content (or a slider's value, or the
// object a pointer press selected).
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

enum class ArgKind { None, Int, Float, Bool, Text, Object, Routine };
std::string_view argKindName(ArgKind kind);

struct MethodEntry {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> call;  // for every kind but Routine
  std::function<Routine(Component&)> routine;              // for ArgKind::Routine
};

class MethodTable {
 public:
  MethodTable() = default;
  // A class's table starts from its base's table, so inherited methods resolve too.
  explicit MethodTable(const MethodTable* base) : base_(base) {}

  const MethodEntry* find(std::string_view name) const;
  std::vector<std::string> names() const;

  template <class T>
  MethodTable& method(std::string name, void (T::*fn)()) {
    return add(
        {std::move(name), ArgKind::None, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }, {}});
  }
  template <class T>
  MethodTable& method(std::string name, void (T::*fn)(int)) {
    return add({std::move(name),
                ArgKind::Int,
                [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(asInt(a)); },
                {}});
  }
  template <class T>
  MethodTable& method(std::string name, void (T::*fn)(float)) {
    return add({std::move(name),
                ArgKind::Float,
                [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(asFloat(a)); },
                {}});
  }
  template <class T>
  MethodTable& method(std::string name, void (T::*fn)(bool)) {
    return add({std::move(name),
                ArgKind::Bool,
                [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(asBool(a)); },
                {}});
  }
  template <class T>
  MethodTable& method(std::string name, void (T::*fn)(const std::string&)) {
    return add({std::move(name),
                ArgKind::Text,
                [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(asText(a)); },
                {}});
  }
  template <class T>
  MethodTable& method(std::string name, void (T::*fn)(const GameObject*)) {
    return add({std::move(name),
                ArgKind::Object,
                [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(asObject(a)); },
                {}});
  }
  template <class T>
  MethodTable& routine(std::string name, Routine (T::*fn)()) {
    MethodEntry e{std::move(name), ArgKind::Routine, {}, {}};
    e.routine = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
    return add(std::move(e));
  }

  static int asInt(const MethodArg& a);
  static float asFloat(const MethodArg& a);
  static bool asBool(const MethodArg& a);
  static std::string asText(const MethodArg& a);
  static GameObject* asObject(const MethodArg& a);  // null unless an object that is still alive

 private:
  MethodTable& add(MethodEntry e);
  const MethodTable* base_ = nullptr;
  std::vector<MethodEntry> entries_;
};

}  // namespace engine
