// Explosions: effect object, sound, push and blast damage with line of sight.
#include "platform/kit/kit_impact_effects.h"

#include "platform/engine/render/render_registry.h"
#include "platform/kit/kit_explosion_look.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kit/damage.h"

namespace kit {
namespace {

// Sets off explosions: a visible effect with sound, a push on simulated bodies, and damage that
// falls with distance. applyBlast() posts the gameplay event, collects the receivers it can reach,
// hurts each at most once and then pushes; it needs no component. KitImpactEffects::explode() puts
// the effect from spawnEffect() in front of that, while explosionEffect() shows, pushes and posts
// the event without dealing damage.
bool within(const engine::GameObject& go, const engine::GameObject* root) {
  if (root == nullptr) return false;
  for (const engine::Transform* t = &go.transform(); t != nullptr; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

void push(const glm::vec3& centre, float forcePerKg, float radius, float upwards, uint32_t mask,
          const engine::GameObject* ignore) {
  if (forcePerKg <= 0.0f || radius <= 0.0f) return;
  std::vector<engine::Rigidbody*> pushed;
  for (engine::Collider* c : engine::Physics::overlapSphere(centre, radius, mask, engine::QueryTriggers::Ignore)) {
    if (within(c->gameObject(), ignore)) continue;
    engine::Rigidbody* body = c->attachedRigidbody();
    if (body == nullptr || body->isKinematic()) continue;
    // A body with several colliders can turn up once for each; without this check it would be
    // pushed that many times.
    if (std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    // Multiplying by mass gives light and heavy bodies the same change of speed at the same
    // distance.
    body->addExplosionForce(forcePerKg * body->mass(), centre, radius, upwards);
  }
}

}  // namespace

int applyBlast(engine::World& world, const BlastDef& blast) {
  // Also keeps the falloff further down from dividing by zero.
  if (blast.radius <= 0.0f) return 0;
  engine::GameplayEvents::post(
      world, engine::GameplayEvent::explosion(blast.centre, blast.radius, blast.ignore, blast.attackerIsPlayer));
  struct Target {
    DamageReceiver* receiver;
    engine::GameObject* object;
    glm::vec3 point;
    float distance;
  };
  // Targets are collected first and hurt afterwards, so damage that changes the scene cannot
  // disturb the search or the sight tests.
  std::vector<Target> targets;
  for (engine::Collider* c :
       engine::Physics::overlapSphere(blast.centre, blast.radius, blast.layerMask, engine::QueryTriggers::Ignore)) {
    engine::GameObject& go = c->gameObject();
    if (within(go, blast.ignore)) continue;
    DamageReceiver* receiver = findDamageReceiver(go);
    if (receiver == nullptr) continue;
    const glm::vec3 p = go.transform().position();
    const float d = glm::length(p - blast.centre);
    // Line of sight: the first thing between the centre and the collider must be the collider itself.
    if (d > 1e-3f) {
      engine::RaycastHit hit;
      // Sight also counts as clear when the ray hits nothing, hits the ignored object, or hits
      // another collider of the same receiver. The extra 0.5 m carries the ray past the target's
      // position, which need not lie on its collider's surface.
      if (engine::Physics::raycast(blast.centre, (p - blast.centre) / d, hit, d + 0.5f, blast.layerMask,
                                   engine::QueryTriggers::Ignore) &&
          hit.collider != c && !within(*hit.gameObject, blast.ignore) &&
          findDamageReceiver(*hit.gameObject) != receiver)
        continue;
    }
    // One entry per receiver, keeping the smallest distance: colliders at 3 m and 2 m give a
    // single hit reckoned at 2 m.
    auto it = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.receiver == receiver; });
    if (it == targets.end()) {
      targets.push_back({receiver, &go, p, d});
    } else if (d < it->distance) {
      *it = {receiver, &go, p, d};
    }
  }
  int hurt = 0;
  for (const Target& t : targets) {
    // With the default 150 damage and 7 m radius, a target 3.5 m away takes 75. At 6.96 m only
    // about 0.86 is left, which the next line drops as too little to count.
    const float amount = blast.damage * std::clamp(1.0f - t.distance / blast.radius, 0.0f, 1.0f);
    if (amount < 1.0f) continue;
    DamageInfo info;
    info.amount = amount;
    info.attacker = blast.attacker;
    info.attackerIsPlayer = blast.attackerIsPlayer;
    info.point = t.point;
    info.direction = t.distance > 1e-3f ? (t.point - blast.centre) / t.distance : glm::vec3(0.0f);
    info.explosion = true;
    info.force = blast.force;
    t.receiver->applyDamage(info);
    ++hurt;
  }
  // Comes after the damage, so a body that a hit has just released, as KitFallingProp does, is no
  // longer kinematic and can be pushed by the same blast.
  push(blast.centre, blast.force, blast.radius, blast.upwardsModifier, blast.layerMask, blast.ignore);
  return hurt;
}

const engine::MethodTable& KitImpactEffects::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("explosionEffectHere", &KitImpactEffects::explosionEffectHere);
  return t;
}

void KitImpactEffects::explosionEffectHere() { explosionEffect(transform().position()); }

engine::GameObject* KitImpactEffects::spawnEffect(const glm::vec3& position, bool withSound) {
  engine::World& w = world();
  engine::GameObject* fx = nullptr;
  if (explosionPrefab) {
    fx = &w.instantiate(explosionPrefab, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  } else {
    fx = &gameObject().scene().createObject("Explosion");
    fx->transform().setPosition(position);
  }
  if (withSound && explosionSound && w.system<engine::AudioSystem>() != nullptr) {
    auto& source = fx->addComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = explosionSound;
    source.volume = soundVolume;
    source.spatialBlend = 1.0f;
    source.maxDistance = soundMaxDistance;
    // Bullet time slows the bang too.
    source.pitch = std::clamp(w.time().timeScale(), 0.05f, 1.0f);
    source.play();
  }
  // The fireball and smoke only where something draws them.
  if (w.system<engine::RenderRegistry>() != nullptr) fx->addComponent<KitExplosionLook>();
  // The removal is delayed, so callers should not hold the returned pointer beyond effectLifetime.
  w.destroy(*fx, effectLifetime);
  ++explosionCount;
  lastExplosionPosition = position;
  return fx;
}

engine::GameObject* KitImpactEffects::explosionEffect(const glm::vec3& position) {
  engine::GameObject* fx = spawnEffect(position);
  push(position, pushForce, pushRadius, 1.0f, pushMask, nullptr);
  engine::GameplayEvents::post(world(), engine::GameplayEvent::explosion(position, pushRadius, nullptr, false));
  return fx;
}

engine::GameObject* KitImpactEffects::explosionLook(const glm::vec3& position) { return spawnEffect(position, false); }

int KitImpactEffects::explode(const BlastDef& blast) {
  // Uses spawnEffect() and not explosionEffect(), which would push and post the event a second
  // time beside applyBlast().
  spawnEffect(blast.centre);
  return applyBlast(world(), blast);
}

}  // namespace kit
