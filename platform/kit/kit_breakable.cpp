// Breakable props: hit points, then the swap to the broken pieces.
#include "platform/kit/kit_breakable.h"

#include <glm/geometric.hpp>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kit/kit_impact_effects.h"
#include "platform/kit/kit_player.h"

namespace kit {

// Takes damage until the hit points run out, then replaces the prop with its pieces, once. Both
// applyDamage forms meet in the DamageInfo one, which calls breakNow with the hit's direction;
// breakNow can also be called directly. The broken flag closes both paths afterwards.
const engine::MethodTable& KitBreakable::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods())
          .method("applyDamage", static_cast<void (KitBreakable::*)(float)>(&KitBreakable::applyDamage));
  return t;
}

void KitBreakable::applyDamage(float amount) { applyDamage(amountOnly(amount, transform().position())); }

void KitBreakable::applyDamage(const DamageInfo& hit) {
  if (broken) return;
  if (takeHit(hitPoints, hit.amount)) breakNow(hit.direction);
}

void KitBreakable::breakNow(const glm::vec3& direction) {
  if (broken) return;
  broken = true;
  engine::World& w = world();
  if (engine::GameObject* pieces = brokenObj.get()) {
    // Detached first, because pieces still under the prop would vanish when its object is switched
    // off below.
    pieces->transform().setParent(nullptr, true);
    pieces->setActive(true);
    const float len = glm::length(direction);
    if (len > 1e-4f && pieceForce > 0.0f) {
      // Scaling by mass gives light and heavy pieces the same change of speed: with pieceForce 2,
      // a 3 kg piece gets 6 N·s, which is 2 m/s.
      for (engine::Rigidbody* body : pieces->getComponentsInChildren<engine::Rigidbody>())
        if (!body->isKinematic()) body->addImpulse(direction / len * pieceForce * body->mass());
    }
    if (breakSound)
      if (auto* source = pieces->getComponent<engine::AudioSource>()) source->playOneShot(breakSound);
  }
  if (explodeOnBreak)
    if (KitPlayer* player = w.findObjectOfType<KitPlayer>())
      if (KitImpactEffects* fx = player->effects.get()) fx->explosionEffect(transform().position());
  gameObject().setActive(false);
}

}  // namespace kit
