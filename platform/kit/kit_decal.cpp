// Decals stuck to hit surfaces, timed back into their pool.
#include "platform/kit/kit_decal.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/kit/kit_object_pool.h"

namespace kit {

// Takes a pooled holder, fixes it to a hit surface and gives it back when its time is up. place()
// spawns the holder and stamps the time, update() watches the clock, and retire() recycles the
// holder, or destroys it when there is no pool. The component sits on the holder's child, so
// place() searches downwards for it and retire() acts on the parent.
const engine::MethodTable& KitDecal::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("retire", &KitDecal::retire);
  return t;
}

engine::Prefab KitDecal::prefab(std::string name, int poolIndex, float lifetime) {
  engine::Prefab p;
  p.name = name;
  p.build = [name, poolIndex, lifetime](engine::GameObject& holder) {
    engine::GameObject& mark = holder.scene().createObject(name + " Mark", &holder);
    auto& decal = mark.addComponent<KitDecal>();
    // Must be the index this prefab is pooled under, since retire() hands the holder back to that
    // index.
    decal.poolIndex = poolIndex;
    decal.lifetime = lifetime;
  };
  return p;
}

KitDecal* KitDecal::place(int poolIndex, const glm::vec3& point, const glm::vec3& normal, engine::GameObject* surface) {
  KitObjectPool* pool = KitObjectPool::instance();
  if (pool == nullptr || poolIndex < 0) return nullptr;
  const glm::vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : engine::math::kUp;
  // The up vector must not be parallel to n, so a floor or ceiling hit, such as n = (0, 1, 0),
  // takes kForward.
  const glm::vec3 up = std::abs(n.y) > 0.99f ? engine::math::kForward : engine::math::kUp;
  // A hair off the surface so it does not flicker into it.
  engine::GameObject* holder = pool->spawnPooledObj(poolIndex, point + n * 0.005f, engine::math::lookRotation(n, up),
                                                    surface != nullptr ? &surface->transform() : nullptr);
  if (holder == nullptr) return nullptr;
  KitDecal* decal = holder->getComponentInChildren<KitDecal>(true);
  if (decal != nullptr) decal->placedTime = holder->world().time().time();
  return decal;
}

// A reused mark still carries its old time; without a new stamp its next update could retire it at
// once.
void KitDecal::onEnable() { placedTime = world().time().time(); }

void KitDecal::retire() {
  engine::Transform* parent = transform().parent();
  engine::GameObject& holder = parent != nullptr ? parent->gameObject() : gameObject();
  KitObjectPool* pool = KitObjectPool::instance();
  if (pool != nullptr && poolIndex >= 0) {
    pool->recyclePooledObj(poolIndex, holder);
  } else {
    world().destroy(holder);
  }
}

void KitDecal::update() {
  if (world().time().time() > placedTime + lifetime) retire();
}

}  // namespace kit
