// A part of an NPC's body (a head, a limb) whose collider forwards hits to the NPC's damage receiver with a
// multiplier.
#include "platform/kit/npc/kit_npc_hit_zone.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/kit/npc/kit_npc_damage.h"

namespace kit {

const engine::MethodTable& KitNpcHitZone::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("ApplyDamage", &KitNpcHitZone::ApplyDamage);
  return t;
}

void KitNpcHitZone::awake() {
  if (!damageComponent) damageComponent = gameObject().getComponentInParent<KitNpcDamage>();
  if (!damageComponent) engine::logError("KitNpcHitZone on '" + gameObject().path() + "' has no KitNpcDamage to feed");
}

void KitNpcHitZone::applyDamage(const DamageInfo& hit) {
  KitNpcDamage* body = damageComponent.get();
  if (body == nullptr) return;
  DamageInfo scaled = hit;
  scaled.amount = std::max(hit.amount, 0.0f) * std::max(damageMultiplier, 0.0f);
  body->applyDamage(scaled);
}

void KitNpcHitZone::ApplyDamage(float amount) {
  DamageInfo hit;
  hit.amount = amount;
  hit.point = transform().position();
  applyDamage(hit);
}

}  // namespace kit
