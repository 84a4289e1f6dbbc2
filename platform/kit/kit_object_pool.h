// Pools of reusable objects (decals, pooled props), handed out by pool index and given back to be used again.
#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/prefab.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

struct PoolDef {
  engine::Prefab prefab;  // what one object of the pool is
  int size = 8;           // made when the pool wakes, >= 0
  bool grow = true;       // make more when all are out; otherwise the oldest handed-out one is taken back
};

// One per scene (instance()). Idle objects sit inactive under the pool's own transform.
class KitObjectPool : public engine::Component {
  QV_COMPONENT(KitObjectPool)

 public:
  std::vector<PoolDef> pools;

  // The pool of the current world: the last one that woke, else the first active one found.
  static KitObjectPool* instance();

  // An idle object of pool `index`, activated at the pose given, under `parent` (the scene root when null).
  // Null, with an error line, for a bad index or an empty prefab.
  engine::GameObject* spawnPooledObj(int index, const glm::vec3& position, const glm::quat& rotation,
                                     engine::Transform* parent = nullptr);
  // Takes an object back: deactivated and parked under the pool. Recycling one twice is harmless.
  void recyclePooledObj(int index, engine::GameObject& object);

  int idleCount(int index) const;
  int createdCount(int index) const;
  int outCount(int index) const;

 protected:
  void awake() override;

 private:
  struct Slot {
    std::vector<engine::Ref<engine::GameObject>> idle;
    std::vector<engine::Ref<engine::GameObject>> out;  // in hand-out order, oldest first
    int created = 0;
  };
  bool validIndex(int index, const char* what) const;
  engine::GameObject* make(int index);
  void prune(Slot& slot);
  std::vector<Slot> slots_;
};

}  // namespace kit
