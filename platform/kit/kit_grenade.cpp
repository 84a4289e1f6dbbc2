// Thrown grenades: the fuse and the blast.
#include "platform/kit/kit_grenade.h"

#include "platform/engine/core/world.h"

namespace kit {

// Runs a fuse from start() and sets off one blast at the grenade's position, then destroys the
// grenade; explodeNow() can also be called early, and exploded keeps a second call from setting
// off another.
const engine::MethodTable& KitGrenade::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("explodeNow", &KitGrenade::explodeNow)
                                           .routine("fuseRoutine", &KitGrenade::fuseRoutine);
  return t;
}

void KitGrenade::start() { startRoutine(fuseRoutine(), "fuseRoutine"); }

engine::Routine KitGrenade::fuseRoutine() {
  co_await engine::waitSeconds(fuseTime);
  explodeNow();
}

void KitGrenade::explodeNow() {
  if (exploded) return;
  exploded = true;
  BlastDef b = blast;
  b.centre = transform().position();
  b.ignore = &gameObject();
  b.attacker = thrower.get();
  if (KitImpactEffects* fx = effects.get()) {
    // explode() applies the blast itself, so applyBlast() runs only in the other branch.
    fx->explode(b);
  } else {
    applyBlast(world(), b);
  }
  world().destroy(gameObject());
}

}  // namespace kit
