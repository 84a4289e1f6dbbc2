// The hazard and trigger components.
#include "game/world/props/hazards.h"

#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kit/kit_player.h"

namespace game {

// --- InstantDeathCollider ---

const engine::MethodTable& InstantDeathCollider::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

// Goes through reset() after adding the component, so a component added here and one reset by hand
// end up in the same state.
InstantDeathCollider& InstantDeathCollider::addTo(engine::GameObject& go) {
  auto& c = go.addComponent<InstantDeathCollider>();
  c.reset();
  return c;
}

// A collider already on the object is kept exactly as it is, without being turned into a trigger;
// only the box added here is marked as one.
void InstantDeathCollider::reset() {
  killInvulnerable = true;
  if (gameObject().getComponent<engine::Collider>() != nullptr) return;
  gameObject().addComponent<engine::BoxCollider>().setTrigger(true);
}

// The tag is read on the collider's own object, but the KitPlayer may sit on it or on a parent. A
// "Player" collider with no KitPlayer above it is left alone.
void InstantDeathCollider::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (go.tag == "Player") {
    kit::KitPlayer* player = go.getComponentInParent<kit::KitPlayer>();
    if (player == nullptr) return;
    // Cleared before the damage call, so the hit lands on a player who is no longer invulnerable.
    // The flag is not put back afterwards.
    if (killInvulnerable) player->invulnerable = false;
    // More than anything the player can have left.
    player->applyDamage(player->maximumHitPoints + 1.0f, nullptr, false);
    // Leaves before the rigid body test below, which could otherwise switch the player's object
    // off like a fallen prop.
    return;
  }
  // Only a rigid body on the collider's own object counts, not one on a parent. The prop is
  // deactivated, not destroyed.
  if (go.getComponent<engine::Rigidbody>() != nullptr) go.setActive(false);
}

// --- ObjRandomSpawnChance ---

const engine::MethodTable& ObjRandomSpawnChance::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void ObjRandomSpawnChance::start() {
  const float v = engine::random().range(0.0f, 1.0f);
  // With a chance of 0.25, a draw of 0.6 removes the object and a draw of 0.1 keeps it; a draw
  // equal to the chance keeps it too.
  if (v > randomSpawnChance) world().destroy(gameObject());
}

// --- MonsterItemTrap ---

const engine::MethodTable& MonsterItemTrap::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void MonsterItemTrap::start() {
  for (const auto& npc : npcsToTrigger)
    if (engine::GameObject* go = npc.get()) go->setActive(false);
}

// --- TrapRelease ---

const engine::MethodTable& TrapRelease::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void TrapRelease::onTriggerEnter(engine::Collider& other) {
  // Looking through the parents lets a collider on a child of the player release the trap as well.
  if (released || other.gameObject().getComponentInParent<kit::KitPlayer>() == nullptr) return;
  // Stays set for good, so monsters switched off again later are not brought back by another
  // entry. The trap reference must be assigned by the time the player enters.
  released = true;
  for (const auto& npc : trap->npcsToTrigger)
    if (engine::GameObject* go = npc.get()) go->setActive(true);
}

// --- EdgeClimbTriggerActivate ---

const engine::MethodTable& EdgeClimbTriggerActivate::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void EdgeClimbTriggerActivate::onTriggerEnter(engine::Collider& /*other*/) { triggerToActivate->setEnabled(true); }

// --- HeadShot ---

const engine::MethodTable& HeadShot::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

void HeadShot::start() {
  // Without a tagged player the reference stays empty, and update() then only moves the marker.
  if (engine::GameObject* player = world().findWithTag("Player")) targetObj = *player;
  world().destroy(gameObject(), kLifetime);
}

void HeadShot::update() {
  engine::Transform& t = transform();
  // Turning comes before moving, so the step below follows the up axis of this frame's rotation.
  // At speed 3 and a frame of 0.02 s the step is 0.06 units.
  if (engine::GameObject* target = targetObj.get()) t.lookAt(target->transform().position());
  t.translate(t.up() * (static_cast<float>(speed) * world().time().deltaTime()));
}

}  // namespace game
