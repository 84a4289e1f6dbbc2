// Slot table for generation-checked references.
#include "platform/engine/core/object.h"

namespace engine {
namespace detail {

void throwMissingReference() {
  throw MissingReferenceError("missing reference: an object field is not set or its target was destroyed");
}

namespace {
std::vector<uint32_t>& freeSlots() {
  static std::vector<uint32_t> list;
  return list;
}
}  // namespace

}  // namespace detail

Object::Object() {
  auto& slots = detail::objectSlots();
  auto& free = detail::freeSlots();
  if (!free.empty()) {
    slot_ = free.back();
    free.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[slot_].object = this;
  generation_ = slots[slot_].generation;
}

Object::~Object() {
  auto& s = detail::objectSlots()[slot_];
  s.object = nullptr;
  // Generation 0 is the "empty" marker of a Ref, so skip it on wrap-around.
  if (++s.generation == 0) s.generation = 1;
  detail::freeSlots().push_back(slot_);
}

}  // namespace engine
