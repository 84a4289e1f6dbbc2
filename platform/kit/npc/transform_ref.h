// A non-owning reference to a scene object's transform that tests empty once the object is gone.
#pragma once

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform.h"

namespace kit {

// Transforms are not engine objects themselves, so this holds a generation-checked reference to the
// owning object. Agents keep their targets in it across frames.
class TransformRef {
 public:
  TransformRef() = default;
  TransformRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  TransformRef(engine::Transform* t) : object_(t != nullptr ? &t->gameObject() : nullptr) {}  // NOLINT
  TransformRef(engine::Transform& t) : object_(&t.gameObject()) {}                            // NOLINT

  engine::Transform* get() const {
    engine::GameObject* go = object_.get();
    return go != nullptr ? &go->transform() : nullptr;
  }
  engine::GameObject* gameObject() const { return object_.get(); }
  engine::Transform* operator->() const { return get(); }
  engine::Transform& operator*() const { return *get(); }
  explicit operator bool() const { return object_.get() != nullptr; }
  bool operator==(const TransformRef& o) const { return get() == o.get(); }
  bool operator==(const engine::Transform* t) const { return get() == t; }
  void reset() { object_.reset(); }

 private:
  engine::Ref<engine::GameObject> object_;
};

}  // namespace kit
