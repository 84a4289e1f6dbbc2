// Per-class method tables.
#include "platform/engine/core/method_table.h"

#include <charconv>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/routine.h"

namespace engine {

std::string_view argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "none";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Text:
      return "text";
    case ArgKind::Object:
      return "object";
    case ArgKind::Routine:
      return "routine";
  }
  // Reached just for a value outside the enumerators, such as one cast from an integer.
  return "?";
}

// A class's own entries are searched before its base's, so a derived entry hides an inherited one
// of the same name; within one table the first added wins. The pointer refers into entries_, so a
// later add to that table may invalidate it.
const MethodEntry* MethodTable::find(std::string_view name) const {
  for (const MethodEntry& e : entries_)
    if (e.name == name) return &e;
  return base_ != nullptr ? base_->find(name) : nullptr;
}

std::vector<std::string> MethodTable::names() const {
  // Base names come first, and a name that a derived class registers again is listed twice.
  std::vector<std::string> out = base_ != nullptr ? base_->names() : std::vector<std::string>{};
  for (const MethodEntry& e : entries_) out.push_back(e.name);
  return out;
}

MethodTable& MethodTable::add(MethodEntry e) {
  entries_.push_back(std::move(e));
  return *this;
}

int MethodTable::asInt(const MethodArg& a) {
  if (const int* i = std::get_if<int>(&a)) return *i;
  // The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2.
  if (const float* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (const bool* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return 0;
}

// Unlike asInt, this doesn't convert a bool: true gives 0, as do text, an object or no argument.
float MethodTable::asFloat(const MethodArg& a) {
  if (const float* f = std::get_if<float>(&a)) return *f;
  if (const int* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  return 0.0f;
}

// Int and bool are the kinds understood here; a float gives false, even 1.0.
bool MethodTable::asBool(const MethodArg& a) {
  if (const bool* b = std::get_if<bool>(&a)) return *b;
  if (const int* i = std::get_if<int>(&a)) return *i != 0;
  return false;
}

GameObject* MethodTable::asObject(const MethodArg& a) {
  if (const Ref<GameObject>* o = std::get_if<Ref<GameObject>>(&a)) return o->get();
  return nullptr;
}

std::string MethodTable::asText(const MethodArg& a) {
  if (const std::string* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

}  // namespace engine
