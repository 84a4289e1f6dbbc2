// The player's body: hit points, damage and the death routine, healing, aiming and the use key.
#include "platform/kit/kit_player.h"

#include <algorithm>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_aim.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"

namespace kit {
namespace {

// The first enabled component implementing Usable on `go` or its ancestors.
engine::Component* findUsable(engine::GameObject& go) {
  for (engine::Transform* t = &go.transform(); t != nullptr; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (c->enabled() && dynamic_cast<Usable*>(c.get()) != nullptr) return c.get();
  return nullptr;
}

}  // namespace

const engine::MethodTable& KitPlayer::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("applyDamage", &KitPlayer::applyDamageByName)
                                           .method("heal", &KitPlayer::heal)
                                           .routine("dieRoutine", &KitPlayer::dieRoutine);
  return t;
}

void KitPlayer::applyDamageByName(float amount) { applyDamage(amount, nullptr, false); }

void KitPlayer::awake() {
  if (hitPoints < 1.0f) dead = true;  // placed dead: a revive must restore it before it can die again
}

void KitPlayer::start() {
  world().time().setTimeScale(1.0f);
  if (detachRoot && transform().parent() != nullptr) {
    transform().setParent(nullptr, true);
    rootDetached = true;
  }
}

KitPlayerMotor* KitPlayer::motor() const { return gameObject().getComponent<KitPlayerMotor>(); }
KitInput* KitPlayer::input() const { return gameObject().getComponent<KitInput>(); }

KitMouseLook* KitPlayer::mouseLook() const {
  if (KitMouseLook* cached = mouseLook_.get()) return cached;
  KitMouseLook* found = nullptr;
  if (engine::GameObject* pivot = cameraPivot.get()) found = pivot->getComponentInChildren<KitMouseLook>(true);
  if (found == nullptr) found = world().findObjectOfType<KitMouseLook>();
  mouseLook_ = found;
  return found;
}

KitWeaponHolder* KitPlayer::weaponHolder() const {
  engine::GameObject* w = weaponObj.get();
  return w != nullptr ? w->getComponentInChildren<KitWeaponHolder>(true) : nullptr;
}

Usable* KitPlayer::useTarget() const {
  engine::Component* c = useTarget_.get();
  return c != nullptr ? dynamic_cast<Usable*>(c) : nullptr;
}

void KitPlayer::applyDamage(const DamageInfo& hit) {
  const float before = hitPoints;
  applyDamage(hit.amount, hit.attacker, hit.explosion);
  // A blast or shot without an attacker still came from somewhere: back along its push.
  if (hitPoints < before && hit.attacker == nullptr && glm::length(hit.direction) > 1e-4f) {
    lastDamageFrom = hit.point - glm::normalize(hit.direction) * 5.0f;
    lastDamageHasSource = true;
  }
}

void KitPlayer::applyDamage(float amount, engine::GameObject* attacker, bool explosion) {
  if (invulnerable || !(amount > 0.0f)) return;
  // A revive writes the hit points directly; a hit that comes before the next update is already a new death (else
  // the player would lie dead with no death routine and no end panel).
  if (dead && hitPoints >= 1.0f) dead = false;
  if (hitPoints < 1.0f) {
    hitPoints = 0.0f;
    return;
  }
  hitPoints -= amount;
  lastDamageTime = world().time().time();
  lastDamageHasSource = attacker != nullptr;
  if (attacker != nullptr) lastDamageFrom = attacker->transform().position();
  // Less screen pain when the camera is pulled out behind the body.
  float pain = std::clamp(amount / 40.0f, 0.1f, 1.0f) * (explosion ? 1.5f : 1.0f);
  if (const PlayerCameraLink* cam = hooks::playerCamera())
    if (cam->isThirdPersonActive() && cam->getZoomDistance() + cam->getCurrentDistance() > 1.0f) pain *= 0.4f;
  painAmount = std::min(1.0f, painAmount + pain);
  if (KitMouseLook* look = mouseLook()) look->addRecoil(pain * 2.0f, 0.0f);
  const bool dies = hitPoints < 1.0f && !dead;
  if (const engine::audio::ClipPtr& cry = dies ? deathSound : hurtSound)
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->playOneShot(cry);
  if (dies) {
    dead = true;
    startRoutine(dieRoutine(), "dieRoutine");
  }
}

void KitPlayer::heal(float amount) {
  if (dead || !(amount > 0.0f)) return;
  hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

engine::Routine KitPlayer::dieRoutine() {
  ++deathCount;
  engine::GameplayEvents::post(world(), engine::GameplayEvent::death(transform().position(), &gameObject(), true));
  zoomed = false;
  useReticleVisible = false;
  if (engine::GameObject* r = useReticle.get()) r->setActive(false);
  hooks::notifyPlayerDied();
  co_return;
}

void KitPlayer::update() {
  const engine::Time& time = world().time();
  // A revive writes the hit points directly; from then on a fall below 1 is a new death.
  if (dead && hitPoints >= 1.0f) dead = false;
  painAmount = std::max(0.0f, painAmount - time.deltaTime() * 0.8f);

  KitInput* in = input();
  if (in != nullptr) in->refresh();
  const KitWeaponHolder* holder = weaponHolder();
  const KitWeapon* weapon = holder != nullptr ? holder->currentWeaponComponent() : nullptr;
  const KitPlayerMotor* m = motor();
  zoomed = !dead && in != nullptr && in->zoomHold && weapon != nullptr && weapon->canZoom &&
           weapon->kind == WeaponKind::Hitscan && !weapon->reloading && (m == nullptr || !m->sprinting);
  updateUse();
}

void KitPlayer::updateUse() {
  engine::Component* target = nullptr;
  bool show = false;
  KitInput* in = input();
  if (!dead) {
    engine::physics::QueryFilter filter;
    filter.layerMask = useLayerMask;
    if (const KitPlayerMotor* m = motor())
      if (const engine::Collider* c = m->capsule.get()) filter.exclude = c->handle();
    // NPCs the body walks through (their colliders ignore the capsule) can still be used.
    filter.excludeIgnored = false;
    glm::vec3 origin = eyePosition(*this);
    glm::vec3 dir = transform().forward();
    if (const KitMouseLook* look = mouseLook()) {
      // In third person the view is behind the body: the ray leaves the eye toward what the camera aims at.
      const AimRay aim = aimRay(this, look->transform(), useRange, filter);
      origin = aim.origin;
      dir = aim.direction;
    }
    engine::PhysicsSystem& physics = engine::PhysicsSystem::of(world());
    engine::physics::RaycastHit hit;
    if (physics.physicsWorld().raycast(origin, dir, useRange, hit, filter)) {
      if (engine::Collider* c = physics.colliderOf(hit.collider)) {
        target = findUsable(c->gameObject());
        if (target != nullptr && !dynamic_cast<Usable*>(target)->canUse()) target = nullptr;
      }
    }
    show = target != nullptr;
  }
  useTarget_ = target;
  useReticleVisible = show;
  if (engine::GameObject* r = useReticle.get())
    if (r->activeSelf() != show) r->setActive(show);
  // Once per press: held this frame and not the frame before.
  if (target != nullptr && in != nullptr && in->usePress) dynamic_cast<Usable*>(target)->useCommand();
}

}  // namespace kit
