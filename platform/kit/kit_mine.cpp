// Land mines: triggered by bodies or damage, then a blast through the player's effects.
#include "platform/kit/kit_mine.h"

#include "platform/engine/core/world.h"
#include "platform/kit/kit_impact_effects.h"
#include "platform/kit/kit_player.h"

namespace kit {

// Waits for something on a masked layer or for positive damage, then explodes once after a fuse.
// Both ways in meet at trigger(), which sets the triggered flag and starts detonateRoutine; the
// routine waits, sets off the blast and destroys the object. The arming time holds back only the
// step-on path, so damage or a direct trigger() works before it has passed.
const engine::MethodTable& KitMine::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods())
          .method("trigger", &KitMine::trigger)
          .method("applyDamage", static_cast<void (KitMine::*)(float)>(&KitMine::applyDamage))
          .routine("detonateRoutine", &KitMine::detonateRoutine);
  return t;
}

void KitMine::awake() {
  // A collider already on the object is kept as it is, and triggerRadius then has no effect.
  if (gameObject().getComponent<engine::Collider>() == nullptr) {
    auto& zone = gameObject().addComponent<engine::SphereCollider>(triggerRadius);
    zone.setTrigger(true);
  }
}

void KitMine::start() { armedAt_ = world().time().time() + armTime; }

void KitMine::onTriggerEnter(engine::Collider& other) {
  // An early entry is dropped, not remembered: with armTime 0.5, a body entering 0.3 s after start
  // does not set the mine off later by that entry.
  if (world().time().time() < armedAt_) return;
  const int layer = other.gameObject().layer();
  if ((triggerMask & layerBit(layer)) == 0) return;
  trigger();
}

void KitMine::applyDamage(float amount) {
  DamageInfo hit;
  hit.amount = amount;
  applyDamage(hit);
}

void KitMine::applyDamage(const DamageInfo& hit) {
  if (hit.amount > 0.0f) trigger();
}

void KitMine::trigger() {
  if (triggered || !gameObject().activeInHierarchy()) return;
  triggered = true;
  startRoutine(detonateRoutine(), "detonateRoutine");
}

engine::Routine KitMine::detonateRoutine() {
  co_await engine::waitSeconds(fuseDelay);
  exploded = true;
  BlastDef blast;
  blast.centre = transform().position();
  blast.radius = blastRadius;
  blast.damage = blastDamage;
  blast.force = blastForce;
  blast.ignore = &gameObject();
  blast.attackerIsPlayer = playerMine;
  // Looked up for every mine because its effects are used below; only a player's mine names it as
  // the attacker.
  KitPlayer* player = world().findObjectOfType<KitPlayer>();
  if (playerMine && player != nullptr) blast.attacker = &player->gameObject();
  // Off before the blast, so a chain of mines does not set this one off twice.
  if (engine::Collider* c = gameObject().getComponent<engine::Collider>()) c->setEnabled(false);
  if (player != nullptr && player->effects) {
    player->effects->explode(blast);
  } else {
    applyBlast(world(), blast);
  }
  world().destroy(gameObject());
}

}  // namespace kit
