// A non-owning reference to a scene object's transform that tests empty once the object is gone.
#pragma once

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform.h"

namespace engine {

// Transforms are not engine objects themselves, so this holds a generation-checked reference to the
// owning object. Agents and the camera keep their targets in it across frames.
class TransformRef {
 public:
  TransformRef() = default;
  TransformRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  TransformRef(Transform* t) : object_(t != nullptr ? &t->gameObject() : nullptr) {}  // NOLINT
  TransformRef(Transform& t) : object_(&t.gameObject()) {}                            // NOLINT

  Transform* get() const {
    GameObject* go = object_.get();
    return go != nullptr ? &go->transform() : nullptr;
  }
  GameObject* gameObject() const { return object_.get(); }
  // Like Ref, dereferencing an empty reference throws MissingReferenceError.
  Transform* operator->() const { return &object_->transform(); }
  Transform& operator*() const { return object_->transform(); }
  explicit operator bool() const { return object_.get() != nullptr; }
  bool operator==(const TransformRef& o) const { return get() == o.get(); }
  bool operator==(const Transform* t) const { return get() == t; }
  void reset() { object_.reset(); }

 private:
  Ref<GameObject> object_;
};

}  // namespace engine
