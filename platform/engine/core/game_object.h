// A scene object: name, tag, layer, active flag, a transform and the components attached to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform.h"

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
 public:
  // Objects are created through Scene::createObject or World::instantiate, never directly.
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  // Layers are 0..31; anything else is clamped into range with an error line.
  void setLayer(int layer);
  bool compareTag(std::string_view t) const { return tag == t; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Own flag and the effective one (false when any ancestor is inactive).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs enable/disable (and the first awake) callbacks of this object and its descendants.
  void setActive(bool active);

  Scene& scene() const { return *scene_; }
  World& world() const;
  // True once destroy has been requested; the object dies at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  // Adds a component. On an active object it is created (awake) and enabled at once, unless the
  // world is building a scene or instantiating a template, when that happens as the build ends.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->typeId_ = componentTypeId<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }

  // First component of type T (derived types count) on this object; nullptr when none.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (T* t = as<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (T* t = as<T>(c.get())) out.push_back(t);
    return out;
  }
  // The component as a T: a final class only matches its own type id. For any other T the answer of
  // dynamic_cast depends only on the component's class, which its type id names, so it is asked once per
  // pair of classes and kept: where the T part lies within the component, or that there is none. (The
  // cast, a walk of the type hierarchy comparing type names, was a quarter of a headless frame.)
  template <class T>
  static T* as(Component* c) {
    if constexpr (std::is_final_v<T>) {
      return componentIs<T>(*c) ? static_cast<T*>(c) : nullptr;
    } else {
      static std::vector<std::ptrdiff_t> offsets;  // by type id; main thread only, like every component call
      constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNotA = PTRDIFF_MAX;
      const uint32_t id = c->typeId();
      if (id < offsets.size() && offsets[id] != kUnknown) {
        if (offsets[id] == kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offsets[id]);
      }
      T* t = dynamic_cast<T*>(c);
      if (id != 0) {
        if (id >= offsets.size()) offsets.resize(id + 1, kUnknown);
        offsets[id] = t == nullptr ? kNotA : reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
      }
      return t;
    }
  }
  // Depth-first over this object and its descendants; inactive ones only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visit(includeInactive, [&](const GameObject& go) {
      if (found == nullptr) found = go.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visit(includeInactive, [&](const GameObject& go) {
      for (T* t : go.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent())
      if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // '/'-separated path from the root ("Canvas/Panels/Home").
  std::string path() const;

 private:
  friend class Transform;
  friend class Scene;
  friend class World;
  friend class Component;

  void attach(std::unique_ptr<Component> c);
  void updateActiveInHierarchy(bool parentActive);
  void parentChanged();
  void collectSubtree(std::vector<GameObject*>& out);
  template <class F>
  void visit(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return;
    visitImpl(includeInactive, f);
  }
  template <class F>
  bool visitImpl(bool includeInactive, F& f) const {
    if (!f(*this)) return false;
    for (Transform* child : transform_.children()) {
      const GameObject& go = child->gameObject();
      if (!includeInactive && !go.activeInHierarchy_) continue;
      if (!go.visitImpl(includeInactive, f)) return false;
    }
    return true;
  }

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool awakeDeferred_ = false;  // created inside a build; callbacks wait for the build to end
};

}  // namespace engine
