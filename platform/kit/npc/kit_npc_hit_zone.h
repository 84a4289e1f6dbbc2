// A part of an NPC's body (a head, a limb) whose collider forwards hits to the NPC's damage receiver with a
// multiplier.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/kit/damage.h"

namespace kit {

class KitNpcDamage;

// Put it on the object that carries the part's collider, below the NPC's root. Hits found through
// findDamageReceiver reach it before the body's KitNpcDamage.
class KitNpcHitZone : public engine::Component, public DamageReceiver {
  QV_COMPONENT(KitNpcHitZone)
 public:
  // The body it belongs to; the nearest KitNpcDamage among its parents when left empty.
  engine::Ref<KitNpcDamage> damageComponent;
  float damageMultiplier = 1.0f;  // e.g. 2 for a head, 0.5 for a limb; >= 0

  void applyDamage(const DamageInfo& hit) override;
  // Damage without an attacker, by name from content.
  void ApplyDamage(float amount);

 protected:
  void awake() override;
};

}  // namespace kit
