// Health pickups: heal, report the objective, remove.
#include "platform/kit/kit_health_pickup.h"

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"
#include "platform/kit/kit_player.h"

namespace kit {

// Heals a player once and then removes itself. Touch, through onTriggerEnter(), and use, through
// useCommand(), both lead to pickUp(), which decides whether the pickup may be taken.
const engine::MethodTable& KitHealthPickup::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("useCommand", &KitHealthPickup::useCommand);
  return t;
}

void KitHealthPickup::awake() {
  // A collider that is already there is kept as it is, trigger or not.
  if (gameObject().getComponent<engine::Collider>() == nullptr) {
    auto& zone = gameObject().addComponent<engine::SphereCollider>(pickupRadius);
    zone.setTrigger(true);
  }
}

bool KitHealthPickup::pickUp(KitPlayer& player) {
  if (pickedUp || player.dead) return false;
  if (onlyWhenHurt && player.hitPoints >= player.maximumHitPoints) return false;
  // Set before healing and reporting, so a call that comes back in through either is turned away.
  pickedUp = true;
  player.heal(healthToAdd);
  if (pickupSound)
    if (auto* source = player.gameObject().getComponent<engine::AudioSource>()) source->playOneShot(pickupSound);
  if (reportsObjective) hooks::reportObjective();
  world().destroy(gameObject());
  return true;
}

void KitHealthPickup::onTriggerEnter(engine::Collider& other) {
  if (!pickUpOnTouch) return;
  // The collider may sit on a child of the player, so the search goes up through the parents.
  if (KitPlayer* player = other.gameObject().getComponentInParent<KitPlayer>()) pickUp(*player);
}

bool KitHealthPickup::canUse() const { return !pickedUp && isActiveAndEnabled(); }

void KitHealthPickup::useCommand() {
  if (KitPlayer* player = world().findObjectOfType<KitPlayer>()) pickUp(*player);
}

}  // namespace kit
