// A bullet hole or scorch mark stuck to what was hit; it goes back to its pool when its time is up.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/prefab.h"

namespace engine {
class GameObject;
}

namespace kit {

// Sits on the child of a pooled holder object: the holder is parented to the hit object, so props that are
// cleaned up can hand their decals back by re-parenting the holder under the pool.
class KitDecal : public engine::Component {
  QV_COMPONENT(KitDecal)

 public:
  float lifetime = 20.0f;   // s on the surface before it goes back to the pool
  int poolIndex = -1;       // the KitObjectPool index it came from; -1 destroys it instead
  float placedTime = 0.0f;  // game time it was last placed, s

  // Places a decal of pool `poolIndex` at `point` facing out along `normal`, stuck to `surface` (or the scene
  // root when null). Returns the decal, or null when the pool cannot give one.
  static KitDecal* place(int poolIndex, const glm::vec3& point, const glm::vec3& normal, engine::GameObject* surface);
  // A pool prefab for decals: a holder object with a child carrying KitDecal.
  static engine::Prefab prefab(std::string name, int poolIndex, float lifetime = 20.0f);
  // Sends the holder back to the pool (or destroys it without one).
  void retire();

 protected:
  void onEnable() override;
  void update() override;
};

}  // namespace kit
