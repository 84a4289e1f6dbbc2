// Scenes: the objects of one loaded level or menu, and the build table that loads them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/status.h"

namespace engine {

class GameObject;
class World;

class Scene {
 public:
  Scene(World& world, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // -1 for the persistent scene that holds objects kept across loads.
  int buildIndex() const { return buildIndex_; }
  World& world() const { return *world_; }

  // A new root object (or a child of `parent`, which must belong to this scene).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  std::vector<GameObject*> rootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Finds an object by a '/'-separated path from a root ("Canvas/Panels/Home"), active or not.
  GameObject* findPath(std::string_view path) const;

  // A builder reports content it could not assemble (a control bound to an unknown method, a bad
  // level file). The load then counts as failed: the scene manager logs it and keeps the error for
  // the caller (the command line exits with it).
  void reportError(std::string message) { errors_.push_back(std::move(message)); }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  friend class World;
  friend class GameObject;
  std::unique_ptr<GameObject> take(GameObject& go);
  void adopt(std::unique_ptr<GameObject> go);

  World* world_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::string> errors_;
};

// Builds a scene's objects; content code supplies one per build index.
struct SceneDef {
  std::string name;
  std::function<void(Scene&)> build;
};

// Progress of an asynchronous load, for the loading screen.
struct AsyncLoad {
  float progress = 0.0f;  // 0..0.9 while loading, 1 when the scene is active
  bool isDone = false;
  int buildIndex = -1;
};

}  // namespace engine
