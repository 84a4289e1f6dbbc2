// A weapon in the player's hands: firing through the physics layer, reloading, melee and thrown grenades.
#include "platform/kit/kit_weapon.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/art/props.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/damage.h"
#include "platform/kit/kit_aim.h"
#include "platform/kit/kit_decal.h"
#include "platform/kit/kit_grenade.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon_holder.h"

namespace kit {

// Turns the player's input into shots, swings, reloads and thrown grenades for the weapon in hand.
// update() reads the input and calls fire(), reload() or meleeSwing(), or hands a throw to the
// holder, whose routine comes back to throwGrenade(). Bullets and melee blows share hitscan(),
// which casts the rays, deals the damage and leaves the paths in lastTraces. The holder's
// switching state gates these actions through ready() and meleeSwing(). A reload runs as a routine
// across frames, while a swing is counted down in update().
const engine::MethodTable& KitWeapon::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("fire", &KitWeapon::fireByName)
                                           .method("reload", &KitWeapon::reloadByName)
                                           .method("meleeSwing", &KitWeapon::meleeByName)
                                           .method("throwGrenade", &KitWeapon::throwByName)
                                           .routine("reloadRoutine", &KitWeapon::reloadRoutine);
  return t;
}

void KitWeapon::fireByName() { fire(); }
void KitWeapon::reloadByName() { reload(); }
void KitWeapon::meleeByName() { meleeSwing(); }
void KitWeapon::throwByName() { throwGrenade(); }

// Looks up the parents first, then the whole world, and caches the result in the mutable holder_.
// A failed search is repeated on the next call, so callers must handle null.
KitWeaponHolder* KitWeapon::holder() const {
  if (KitWeaponHolder* h = holder_.get()) return h;
  KitWeaponHolder* found = gameObject().getComponentInParent<KitWeaponHolder>();
  if (found == nullptr) found = world().findObjectOfType<KitWeaponHolder>();
  holder_ = found;
  return found;
}

bool KitWeapon::isCurrent() const {
  const KitWeaponHolder* h = holder();
  return h != nullptr && h->currentWeaponComponent() == this;
}

// The comparison is strict: with readyTime 0.6 and a switch at 12.0 s, the weapon is ready only
// after 12.6 s.
bool KitWeapon::ready() const {
  const KitWeaponHolder* h = holder();
  if (h == nullptr || reloading || h->switching) return false;
  return world().time().time() > h->switchTime + readyTime;
}

void KitWeapon::onDisable() {
  // Put away mid-reload: the routine stopped with the object, so the reload is simply abandoned.
  reloading = false;
  // update() counts the swing down only while the weapon is in hand, so a delay left here would
  // land its blow after the weapon is raised again.
  meleeSwingDelay = 0.0f;
}

// Returns true when at least one ray met a collider known to the physics system, whether or not
// anything was hurt.
bool KitWeapon::hitscan(float amount, float maxRange, float spreadDeg, int rays) {
  KitWeaponHolder* h = holder();
  if (h == nullptr) return false;
  engine::World& w = world();
  KitPlayer* player = h->player.get();
  engine::physics::QueryFilter filter;
  filter.layerMask = hitMask;
  filter.triggers = engine::physics::TriggerQuery::Ignore;
  // The ray starts at the player's eye, so the player's own capsule has to be left out of the
  // query.
  if (player != nullptr)
    if (const KitPlayerMotor* m = player->motor())
      if (const engine::Collider* c = m->capsule.get()) filter.exclude = c->handle();
  // Bodies the player walks through (NPCs ignore the capsule) still take shots.
  filter.excludeIgnored = false;
  engine::PhysicsSystem& physics = engine::PhysicsSystem::of(w);
  // In third person from the body's eye toward what the camera aims at, not from the camera behind the body.
  const AimRay aim = aimRay(player, h->transform(), maxRange, filter);
  const glm::vec3 origin = aim.origin;
  bool anyHit = false;
  lastTraces.clear();
  for (int i = 0; i < std::max(1, rays); ++i) {
    glm::vec3 dir = aim.direction;
    // Yaw and pitch are drawn separately in the aim's own frame and then turned by its rotation,
    // so the pellets fill a square, not a circle. With spreadDeg 0.5 each axis stays within half a
    // degree, and a corner pellet ends up about 0.71 degrees off.
    if (spreadDeg > 0.0f) {
      engine::Random& rng = engine::random();
      const float yawOff = rng.range(-spreadDeg, spreadDeg);
      const float pitchOff = rng.range(-spreadDeg, spreadDeg);
      dir = aim.rotation * (engine::math::euler(pitchOff, yawOff, 0.0f) * engine::math::kForward);
    }
    engine::physics::RaycastHit hit;
    ShotTrace trace;
    trace.from = origin;
    // The end of the range is the default, so a miss still leaves a full-length path for the
    // effects.
    trace.to = origin + dir * maxRange;
    if (!physics.physicsWorld().raycast(origin, dir, maxRange, hit, filter)) {
      lastTraces.push_back(trace);
      continue;
    }
    engine::Collider* collider = physics.colliderOf(hit.collider);
    // A physics hit with no engine collider behind it is recorded as a miss.
    if (collider == nullptr) {
      lastTraces.push_back(trace);
      continue;
    }
    anyHit = true;
    trace.to = hit.point;
    trace.normal = hit.normal;
    trace.hit = true;
    trace.surface = collider->gameObject();
    engine::GameObject& target = collider->gameObject();
    DamageInfo info;
    info.amount = amount;
    info.attacker = player != nullptr ? &player->gameObject() : nullptr;
    info.attackerIsPlayer = true;
    info.point = hit.point;
    info.direction = dir;
    info.force = hitForce;
    info.collider = hit.collider;
    const bool hurt = dealDamage(target, info);
    trace.hurt = hurt;
    lastTraces.push_back(trace);
    // The receiver may have removed the collider or its object (a breakable swapping models): look again.
    engine::Collider* still = physics.colliderOf(hit.collider);
    if (still != nullptr) {
      // Kinematic bodies are not moved by impulses, so only simulated ones are pushed.
      if (engine::Rigidbody* body = still->attachedRigidbody(); body != nullptr && !body->isKinematic())
        body->addImpulse(dir * hitForce);
      // Decals go only on surfaces that took no damage, and the collider found after the damage is
      // the one they are attached to.
      if (!hurt && decalPool >= 0) KitDecal::place(decalPool, hit.point, hit.normal, &still->gameObject());
    }
  }
  return anyHit;
}

// The shot is placed at the holder's position and credited to the player. Without a holder or
// player, the weapon's own position or object stands in. Throws are announced through here too.
void KitWeapon::postShot() {
  const KitWeaponHolder* h = holder();
  const KitPlayer* player = h != nullptr ? h->player.get() : nullptr;
  engine::GameObject* shooter = player != nullptr ? &player->gameObject() : &gameObject();
  const glm::vec3 at = h != nullptr ? h->transform().position() : transform().position();
  engine::GameplayEvents::post(world(), engine::GameplayEvent::shot(at, shooter, true, silentShots));
}

// Refuses without side effects when any condition fails, and does not start a reload on an empty
// clip; update() chooses between the two.
bool KitWeapon::fire() {
  const float now = world().time().time();
  if (kind != WeaponKind::Hitscan || !ready() || bulletsLeft <= 0 || now < nextFireTime_) return false;
  // At 8 shots per second the next shot is allowed 0.125 s later. The floor of 0.01 avoids
  // dividing by zero and caps the wait at 100 s.
  nextFireTime_ = now + 1.0f / std::max(0.01f, fireRate);
  --bulletsLeft;
  ++shotsFired;
  shotStartTime = now;
  KitWeaponHolder* h = holder();
  KitPlayer* player = h != nullptr ? h->player.get() : nullptr;
  // Zooming swaps spread for zoomSpread and halves the upward kick, while the sideways kick stays
  // the same.
  const bool aiming = player != nullptr && player->zoomed;
  hitscan(damage, range, aiming ? zoomSpread : spread, projectileCount);
  postShot();
  if (player != nullptr)
    if (KitMouseLook* look = player->mouseLook())
      look->addRecoil(recoilUp * (aiming ? 0.5f : 1.0f), engine::random().range(-recoilSide, recoilSide));
  if (fireSound && h != nullptr)
    if (auto* source = h->gameObject().getComponent<engine::AudioSource>()) source->playOneShot(fireSound);
  return true;
}

bool KitWeapon::reload() {
  if (kind == WeaponKind::Thrown || kind == WeaponKind::Melee) return false;
  if (reloading || bulletsLeft >= bulletsPerClip || ammo <= 0) return false;
  // The routine stops when the object is deactivated, so a reload is not begun on an inactive
  // weapon.
  if (!gameObject().activeInHierarchy()) return false;
  startRoutine(reloadRoutine(), "reloadRoutine");
  if (const KitWeaponHolder* h = holder(); reloadSound && h != nullptr)
    if (auto* source = h->gameObject().getComponent<engine::AudioSource>()) source->playOneShot(reloadSound);
  return true;
}

engine::Routine KitWeapon::reloadRoutine() {
  reloading = true;
  co_await engine::waitSeconds(reloadTime);
  // Counted after the wait, from the rounds present at that moment. With 12 of 30 in the clip and
  // 90 in reserve, 18 move and 72 remain; with only 5 in reserve, the clip ends at 17 and the
  // reserve at 0.
  const int moved = std::min(bulletsPerClip - bulletsLeft, ammo);
  if (moved > 0) {
    bulletsLeft += moved;
    ammo -= moved;
  }
  reloading = false;
}

// Only arms the swing; update() lands the blow when the delay runs out. Guns can swing too, and
// readyTime is not checked, only that no switch or reload is running.
bool KitWeapon::meleeSwing() {
  const float now = world().time().time();
  if (meleeSwingDelay > 0.0f || now < nextMeleeTime_ || reloading) return false;
  const KitWeaponHolder* h = holder();
  if (h == nullptr || h->switching) return false;
  // Taking the larger value keeps a new swing from being allowed before the current blow is due.
  nextMeleeTime_ = now + std::max(meleeCooldown, meleeDelay);
  // Zero means no swing, so a weapon without a delay gets a tiny one to reach the countdown in
  // update().
  meleeSwingDelay = std::max(meleeDelay, 1e-3f);
  return true;
}

// Checks neither kind nor ready(), because the holder's off-hand routine calls it while another
// weapon is in hand. Timing and switching are checked before that routine starts.
bool KitWeapon::throwGrenade() {
  if (ammo <= 0) return false;
  KitWeaponHolder* h = holder();
  if (h == nullptr) return false;
  KitPlayer* player = h->player.get();
  --ammo;
  shotStartTime = world().time().time();
  postShot();
  engine::physics::QueryFilter filter;
  filter.layerMask = hitMask;
  filter.triggers = engine::physics::TriggerQuery::Ignore;
  if (player != nullptr)
    if (const KitPlayerMotor* m = player->motor())
      if (const engine::Collider* c = m->capsule.get()) filter.exclude = c->handle();
  // Thrown from the body's eye in third person, toward the aim point some way ahead.
  const AimRay aim = aimRay(player, h->transform(), throwSpeed * fuseTime, filter);
  const glm::vec3 forward = aim.direction;
  // Starting 0.6 m ahead of the eye keeps the grenade out of the player's view.
  const glm::vec3 start = aim.origin + forward * 0.6f;
  engine::Scene& scene = player != nullptr ? player->gameObject().scene() : gameObject().scene();
  engine::GameObject& g = scene.createObject("Grenade");
  g.transform().setPosition(start);
  auto& ball = g.addComponent<engine::SphereCollider>(0.08f);
  // Seen in flight: the grenade model, tumbling with its body.
  if (const art::GunModel& look = art::gunModel("grenade"); look.mesh) {
    auto& r = g.addComponent<engine::MeshRenderer>(look.mesh);
    r.castShadows = false;
  }
  auto& body = g.addComponent<engine::Rigidbody>(grenadeMass, false);
  // The upward 2 m/s gives a level throw a slight arc, and the player's velocity is added below so
  // a running throw carries further.
  glm::vec3 v = forward * throwSpeed + engine::math::kUp * 2.0f;
  if (player != nullptr) {
    if (const KitPlayerMotor* m = player->motor()) {
      v += m->velocity;
      // The ball starts close to the player, so contact with both of the motor's colliders is
      // switched off to keep it from bouncing off its thrower.
      if (engine::CapsuleCollider* capsule = m->capsule.get()) engine::Physics::ignoreCollision(ball, *capsule);
      if (engine::SphereCollider* lean = m->leanCollider.get()) engine::Physics::ignoreCollision(ball, *lean);
    }
  }
  body.setVelocity(v);
  auto& grenade = g.addComponent<KitGrenade>();
  grenade.fuseTime = fuseTime;
  grenade.blast.radius = blastRadius;
  grenade.blast.damage = blastDamage;
  grenade.blast.force = blastForce;
  grenade.blast.attackerIsPlayer = true;
  if (player != nullptr) {
    grenade.thrower = &player->gameObject();
    grenade.effects = player->effects;
  }
  return true;
}

// Does nothing while time stands still, for a weapon not in hand, or for a dead player; a pending
// swing waits through those frames too.
void KitWeapon::update() {
  engine::World& w = world();
  const float dt = w.time().deltaTime();
  if (dt <= 0.0f || !isCurrent()) return;
  KitWeaponHolder* h = holder();
  KitPlayer* player = h != nullptr ? h->player.get() : nullptr;
  if (player == nullptr || player->dead) return;
  KitInput* in = player->input();
  if (in == nullptr) return;
  in->refresh();
  const float now = w.time().time();
  if (in->fireRelease) lastTriggerRelease = now;

  // Runs before the input below, so a swing started this frame begins its countdown on the next
  // one.
  if (meleeSwingDelay > 0.0f) {
    meleeSwingDelay -= dt;
    if (meleeSwingDelay <= 0.0f) {
      meleeSwingDelay = 0.0f;
      hitscan(meleeDamage, meleeRange, 0.0f, 1);
    }
  }
  if (in->reloadPress) reload();
  switch (kind) {
    case WeaponKind::Hitscan:
      // Pulling the trigger on an empty clip starts a reload if there is reserve. reload() refuses
      // while one is running, so holding the trigger is harmless.
      if (automatic ? in->fireHold : in->firePress) {
        if (bulletsLeft > 0)
          fire();
        else if (ammo > 0)
          reload();
      }
      if (in->meleePress) meleeSwing();
      break;
    case WeaponKind::Melee:
      if (in->firePress || in->meleePress) meleeSwing();
      break;
    case WeaponKind::Thrown:
      // Goes through the holder so that the pull delay and its throw flags apply. ready() is
      // tested here because offhandThrow() does not look at readyTime.
      if (in->firePress && ready()) h->offhandThrow();
      break;
  }
}

}  // namespace kit
