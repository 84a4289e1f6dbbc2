// An object template: a name and a function that fills a fresh object with components and
// children. World::instantiate runs it and wakes the result as one build.
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
