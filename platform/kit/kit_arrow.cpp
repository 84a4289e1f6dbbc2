// Arrows: a swept flight, damage and sticking, and loose arrows to pick up.
#include "platform/kit/kit_arrow.h"

#include <glm/geometric.hpp>

#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kit/damage.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"

namespace kit {

// Takes an arrow through flying, stuck and falling, and hands it back as ammunition. launch builds
// the object and starts the flight; update then casts a ray along each frame's step, and a hit
// deals damage and ends in stick, which parents the arrow to its target. knockLoose detaches it
// and lets physics move it. The object's tag carries state too: a stuck arrow can be used only
// while it is tagged "Usable", and useCommand destroys it.
const engine::MethodTable& KitArrow::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("knockLoose", &KitArrow::knockLoose)
                                           .method("useCommand", &KitArrow::useCommand);
  return t;
}

KitArrow& KitArrow::launch(engine::Scene& scene, const glm::vec3& origin, const glm::vec3& velocity,
                           engine::GameObject* shooter) {
  engine::GameObject& go = scene.createObject("Arrow");
  go.transform().setPosition(origin);
  if (glm::length(velocity) > 1e-4f) go.transform().setRotation(engine::math::lookRotation(velocity));
  auto& box = go.addComponent<engine::BoxCollider>(glm::vec3(0.03f, 0.03f, 0.7f));
  box.setTrigger(true);
  go.addComponent<engine::Rigidbody>(0.1f, true);
  auto& arrow = go.addComponent<KitArrow>();
  arrow.velocity = velocity;
  arrow.shooter = shooter;
  arrow.flying = true;
  // onEnable stamps the time only if flying is already set, so the start is taken here as well.
  arrow.flightStart_ = go.world().time().time();
  return arrow;
}

// Restarts the flight allowance when an arrow is enabled in mid-air, so time spent disabled does
// not count towards maxFlightTime.
void KitArrow::onEnable() {
  if (flying) flightStart_ = world().time().time();
}

void KitArrow::stick(engine::GameObject& target, const glm::vec3& point) {
  flying = false;
  stuck = true;
  transform().setPosition(point);
  transform().setParent(&target.transform(), true);
}

void KitArrow::knockLoose() {
  flying = false;
  stuck = false;
  falling = true;
  transform().setParent(nullptr, true);
  if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setIsKinematic(false);
  if (auto* box = gameObject().getComponent<engine::BoxCollider>()) box->setTrigger(false);
  gameObject().tag = "Usable";
}

bool KitArrow::canUse() const { return isActiveAndEnabled() && (falling || (stuck && gameObject().tag == "Usable")); }

// The arrow is used up even when pickupWeapon is -1 or no weapon is found there; it then adds no
// ammo.
void KitArrow::useCommand() {
  if (!canUse()) return;
  if (pickupWeapon >= 0)
    if (KitPlayer* player = world().findObjectOfType<KitPlayer>())
      if (KitWeaponHolder* holder = player->weaponHolder())
        if (KitWeapon* w = holder->weaponAt(pickupWeapon)) ++w->ammo;
  world().destroy(gameObject());
}

void KitArrow::update() {
  if (!flying) return;
  const float dt = world().time().deltaTime();
  if (dt <= 0.0f) return;
  if (world().time().time() > flightStart_ + maxFlightTime) {
    world().destroy(gameObject());
    return;
  }
  const glm::vec3 from = transform().position();
  // Gravity changes the velocity before the step is taken: from 50 m/s level with dt 0.02 s,
  // velocity.y becomes about -0.196 and the step is about 1 m long.
  velocity.y -= gravity * dt;
  const glm::vec3 step = velocity * dt;
  const float len = glm::length(step);
  if (len < 1e-6f) return;
  engine::RaycastHit hit;
  // The ray covers the whole step, so a thin wall between two frames' positions is still hit. The
  // shooter's own player body does not stop the arrow. The last null test matters for a shooter
  // without a KitPlayer: both lookups would give null, compare equal, and let the arrow through
  // whatever is not the player.
  if (engine::Physics::raycast(from, step / len, hit, len, hitMask, engine::QueryTriggers::Ignore) &&
      !(shooter && hit.gameObject->getComponentInParent<KitPlayer>() == shooter->getComponent<KitPlayer>() &&
        shooter->getComponent<KitPlayer>() != nullptr)) {
    DamageInfo info;
    info.amount = damage;
    info.attacker = shooter.get();
    info.attackerIsPlayer = shooterIsPlayer;
    info.point = hit.point;
    info.direction = step / len;
    info.force = hitForce;
    const bool hurt = dealDamage(*hit.gameObject, info);
    if (engine::Rigidbody* body = hit.rigidbody(); body != nullptr && !body->isKinematic())
      body->addImpulse(step / len * hitForce);
    // Stuck in a plain wall it can be pulled out again; in a body or a prop it stays until knocked loose.
    if (!hurt && hit.rigidbody() == nullptr) gameObject().tag = "Usable";
    stick(*hit.gameObject, hit.point);
    return;
  }
  transform().setPositionAndRotation(from + step, engine::math::lookRotation(step));
}

}  // namespace kit
