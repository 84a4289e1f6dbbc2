// Finding the damage receiver of a hit object.
#include "platform/kit/damage.h"

#include <cmath>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"

namespace kit {

// Applies hits: takeHit does the hit-point sum, while dealDamage walks from the hit object up its
// parents to the first enabled receiver and passes the hit on.
bool takeHit(float& hitPoints, float amount) {
  // With 10 hit points, a hit of NaN or -5 leaves 10 and returns false; a hit of 10 leaves 0 and
  // returns true.
  if (!std::isfinite(amount) || !(amount > 0.0f)) return false;
  hitPoints -= amount;
  return hitPoints <= 0.0f;
}

DamageInfo amountOnly(float amount, const glm::vec3& point) {
  DamageInfo hit;
  hit.amount = amount;
  hit.point = point;
  return hit;
}

DamageReceiver* findDamageReceiver(engine::GameObject& hitObject) {
  for (engine::Transform* t = &hitObject.transform(); t != nullptr; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (!c->enabled()) continue;
      if (auto* receiver = dynamic_cast<DamageReceiver*>(c.get())) return receiver;
    }
  }
  return nullptr;
}

bool dealDamage(engine::GameObject& hitObject, const DamageInfo& hit) {
  DamageReceiver* receiver = findDamageReceiver(hitObject);
  if (receiver == nullptr) return false;
  receiver->applyDamage(hit);
  return true;
}

}  // namespace kit
