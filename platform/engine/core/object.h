// Base of every engine object and the generation-checked, non-owning reference to one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

// Thrown when an empty reference is dereferenced: a scene field that was never set, or a target that
// has died. The world catches it at the callback that used the field, logs it and carries on, so one
// scene error never stops the game.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
[[noreturn]] void throwMissingReference();
// Slot table shared by every world in the process: a reference is (slot, generation) and a slot's
// generation moves on when its object dies, so stale references test empty and never dangle.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// Inline: every Ref read goes through it, several hundred times a frame.
inline std::vector<ObjectSlot>& objectSlots() {
  static std::vector<ObjectSlot> slots(1);  // slot 0 is never used, so a zeroed Ref is empty
  return slots;
}
}  // namespace detail

// Anything a Ref can point at: scene objects and components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // A stable id for this object's lifetime (unique among live objects; reused after death).
  uint64_t id() const { return (uint64_t{generation_} << 32) | slot_; }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// Non-owning reference. Tests empty once its target is destroyed (or unloaded with its scene).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}               // NOLINT(google-explicit-constructor)
  Ref(T* target) { assign(target); }   // NOLINT(google-explicit-constructor)
  Ref(T& target) { assign(&target); }  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
    assign(other.get());
  }

  T* get() const {
    if (generation_ == 0) return nullptr;
    const detail::ObjectSlot& s = detail::objectSlots()[slot_];
    return s.generation == generation_ ? static_cast<T*>(s.object) : nullptr;
  }
  // Dereferencing an empty reference throws MissingReferenceError (see above).
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { slot_ = generation_ = 0; }

 private:
  T* checked() const {
    T* p = get();
    if (p == nullptr) detail::throwMissingReference();
    return p;
  }
  void assign(T* target) {
    if (target == nullptr) {
      reset();
      return;
    }
    const Object* base = target;
    slot_ = base->slot();
    generation_ = base->generation();
  }
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
