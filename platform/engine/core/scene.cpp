// Scenes and their objects.
#include "platform/engine/core/scene.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {

// Owns the scene's objects in one flat list, children beside roots; nesting lives in the
// transforms alone, so a root is an object whose transform has no parent. Creating, taking and
// adopting each tell the world that the structure changed. take() and adopt() together move
// ownership of an object between scenes.
Scene::Scene(World& world, std::string name, int buildIndex)
    : world_(&world), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  world_->structureChanged();
  GameObject& go = *objects_.back();
  if (parent != nullptr) go.transform().setParent(&parent->transform(), false);
  return go;
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (go->transform().parent() == nullptr) out.push_back(go.get());
  return out;
}

GameObject* Scene::findPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& go : objects_) {
    if (go->transform().parent() != nullptr || go->name != rootName || go->destroyPending()) continue;
    if (slash == std::string_view::npos) return go.get();
    // For "Canvas/Panels/Home" the root is "Canvas" and "Panels/Home" is searched below it; if
    // that fails, the loop goes on to another root of the same name.
    if (Transform* t = go->transform().find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

std::unique_ptr<GameObject> Scene::take(GameObject& go) {
  const auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &go; });
  if (it == objects_.end()) return nullptr;
  // Only this object leaves: its children stay listed here until taken themselves, and its scene_
  // is unchanged until adopt() sets it.
  std::unique_ptr<GameObject> out = std::move(*it);
  objects_.erase(it);
  world_->structureChanged();
  return out;
}

void Scene::adopt(std::unique_ptr<GameObject> go) {
  if (!go) return;
  go->scene_ = this;
  objects_.push_back(std::move(go));
  world_->structureChanged();
}

}  // namespace engine
