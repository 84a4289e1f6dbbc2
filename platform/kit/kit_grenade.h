// A thrown grenade: a small simulated body that explodes when its fuse runs out.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/kit/kit_impact_effects.h"

namespace kit {

// Added by KitWeapon::throwGrenade to the object it throws; the fuse runs on game time from start.
class KitGrenade : public engine::Component {
  QV_COMPONENT(KitGrenade)

 public:
  float fuseTime = 3.0f;                  // s
  BlastDef blast;                         // centre is taken from the grenade when it goes off
  engine::Ref<KitImpactEffects> effects;  // shows the explosion; without one the blast still hurts
  engine::Ref<engine::GameObject> thrower;
  bool exploded = false;

  // Goes off now: effect, blast, and the grenade object is destroyed.
  void explodeNow();
  engine::Routine fuseRoutine();

 protected:
  void start() override;
};

}  // namespace kit
