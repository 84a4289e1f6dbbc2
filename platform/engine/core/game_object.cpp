// Scene objects.
#include "platform/engine/core/game_object.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/world.h"

namespace engine {

// Carries out changes to an object's active state, parent and components, and tells the world and
// scene about them. Effective activity is stored, not worked out on each read, so setActive and a
// parent change both end in updateActiveInHierarchy, which walks down and notifies the world only
// where the value flips. attach takes ownership of a component and settles when its awake runs.
GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

World& GameObject::world() const { return scene_->world(); }

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    logError("setLayer: layer " + std::to_string(layer) + " of '" + name + "' is outside 0..31");
    layer = std::clamp(layer, 0, 31);
  }
  layer_ = layer;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent();
  // A root has no parent to hold it back, so it counts as having an active one.
  updateActiveInHierarchy(parent == nullptr || parent->gameObject().activeInHierarchy_);
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
  const bool now = activeSelf_ && parentActive;
  // Descendants depend on this value alone, so when it is unchanged the whole subtree can be
  // skipped.
  if (now == activeInHierarchy_) return;
  // Stored before the world is told, so callbacks already read the new state.
  activeInHierarchy_ = now;
  world().structureChanged();
  if (now) {
    world().objectActivated(*this);
  } else {
    world().objectDeactivated(*this);
  }
  // A copy, because callbacks may add, remove or reparent children during the walk.
  const std::vector<Transform*> children = transform_.children();
  // Passes the member rather than now, since a callback may have switched this object again in the
  // meantime.
  for (Transform* child : children) child->gameObject().updateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (Transform* child : transform_.children()) child->gameObject().collectSubtree(out);
}

void GameObject::parentChanged() {
  ++world().hierarchyRevision_;
  const Transform* parent = transform_.parent();
  if (parent != nullptr && &parent->gameObject().scene() != scene_) {
    Scene& target = parent->gameObject().scene();
    // The subtree is listed in full before the first object changes scene, parents ahead of
    // children.
    std::vector<GameObject*> subtree;
    collectSubtree(subtree);
    // Held separately so the loop does not depend on scene_, which belongs to an object being
    // moved.
    Scene& source = *scene_;
    for (GameObject* go : subtree) target.adopt(source.take(*go));
  }
  updateActiveInHierarchy(parent == nullptr || parent->gameObject().activeInHierarchy_);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // Must come before the awake below, as a component reaches its object and world through owner_.
  ref.owner_ = this;
  components_.push_back(std::move(c));
  world().structureChanged();
  if (!activeInHierarchy_) return;
  // During a build awake has to wait, so that it can find objects and components created later in
  // the same build.
  if (world().building()) {
    world().queueAwake(*this);
  } else {
    world().awakeComponent(ref);
  }
}

std::string GameObject::path() const {
  std::string p = name;
  for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

}  // namespace engine
