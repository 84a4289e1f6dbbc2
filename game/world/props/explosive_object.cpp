// Explosive props: hit points, the delayed blast with line of sight, fall-off, dispatch by layer and push, then
// the clean-up back into the pool or out of the scene; the "Destroy" objective variant.
#include "game/world/props/explosive_object.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/world/camera/camera_control.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_arrow.h"
#include "platform/kit/kit_breakable.h"
#include "platform/kit/kit_decal.h"
#include "platform/kit/kit_falling_prop.h"
#include "platform/kit/kit_impact_effects.h"
#include "platform/kit/kit_mine.h"
#include "platform/kit/kit_object_pool.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/npc/kit_npc_damage.h"
#include "platform/kit/npc/kit_npc_hit_zone.h"

namespace game {

namespace {

constexpr const char* kObjectiveTag = "Destroy";
constexpr float kUpwardsModifier = 3.0f;  // m the push's centre is lowered, so what it pushes lifts
constexpr float kCleanupPoll = 0.2f;      // s between looks at the explosion sound
constexpr float kRayLengthFactor = 2.0f;  // the line-of-sight ray reaches twice the radius

}  // namespace

const engine::MethodTable& ExplosiveObject::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("ApplyDamage", &ExplosiveObject::ApplyDamage)
                                           .method("ResetExplosive", &ExplosiveObject::ResetExplosive)
                                           .routine("DetonateRoutine", &ExplosiveObject::DetonateRoutine)
                                           .routine("CleanupRoutine", &ExplosiveObject::CleanupRoutine);
  return t;
}

ExplosiveState ExplosiveObject::state() const {
  if (exploded) return ExplosiveState::Exploded;
  if (detonated) return ExplosiveState::Detonated;
  return ExplosiveState::Intact;
}

void ExplosiveObject::start() {
  if (const CameraControl* cam = CameraControl::findOnMainCamera(world()))
    if (engine::GameObject* body = cam->playerObj.get())
      if (const auto* player = body->getComponent<kit::KitPlayer>()) EffectsComponent = player->effects;
  myTransform = transform();
  initialHitPoints = hitPoints;
  aSource = gameObject().getComponent<engine::AudioSource>();
}

void ExplosiveObject::ApplyDamage(float damage) { hit(damage, false); }

void ExplosiveObject::applyDamage(const kit::DamageInfo& info) { hit(info.amount, info.attackerIsPlayer); }

void ExplosiveObject::hit(float damage, bool byPlayer) {
  if (!kit::takeHit(hitPoints, damage)) return;
  if (gameObject().compareTag(kObjectiveTag)) {
    // The objective never explodes: every hit at or below zero shows the wreck and reports again (harmless).
    if (engine::Transform* wreck = transform().child(0)) wreck->gameObject().setActive(true);
    kit::hooks::reportObjective();
    return;
  }
  if (detonated) return;
  detonated = true;
  setOffByPlayer_ = byPlayer;
  if (damageDelay > 0.0f) {
    startRoutine(DetonateRoutine(), "DetonateRoutine");
  } else {
    goOffNow();
  }
}

void ExplosiveObject::goOffNow() {
  // Without a delay the blast comes at once, and a chain of such props goes off within one call. They queue
  // behind the blast in progress rather than nesting inside it, so a long chain never deepens the stack.
  static std::deque<engine::Ref<ExplosiveObject>> queue;
  static bool blasting = false;
  queue.emplace_back(this);
  if (blasting) return;
  blasting = true;
  // Cleared however the drain ends (a blast's receiver may throw; the frame loop catches it).
  struct Done {
    ~Done() {
      blasting = false;
      queue.clear();
    }
  } done;
  while (!queue.empty()) {
    const engine::Ref<ExplosiveObject> next = queue.front();
    queue.pop_front();
    if (ExplosiveObject* e = next.get()) {
      e->blast();
      e->startRoutine(e->CleanupRoutine(), "CleanupRoutine");
    }
  }
}

void ExplosiveObject::ResetExplosive() {
  hitPoints = initialHitPoints;
  detonated = false;
  exploded = false;
  setOffByPlayer_ = false;
  if (auto* renderer = gameObject().getComponent<engine::MeshRenderer>()) renderer->setEnabled(true);
  if (auto* mesh = gameObject().getComponent<engine::MeshCollider>()) mesh->setEnabled(true);
}

engine::Routine ExplosiveObject::DetonateRoutine() {
  co_await engine::waitSeconds(damageDelay);
  blast();
  startRoutine(CleanupRoutine(), "CleanupRoutine");
}

void ExplosiveObject::blast() {
  engine::World& w = world();
  const glm::vec3 centre = transform().position();
  if (kit::KitImpactEffects* fx = EffectsComponent.get()) fx->explosionLook(centre);
  if (auto* renderer = gameObject().getComponent<engine::MeshRenderer>()) renderer->setEnabled(false);
  if (engine::AudioSource* sound = aSource.get()) {
    const float scale = w.time().timeScale();
    sound->pitch = engine::random().range(scale * 0.75f, scale);
    sound->play();
  }
  exploded = true;
  engine::GameplayEvents::post(w, engine::GameplayEvent::explosion(centre, radius, &gameObject(), setOffByPlayer_));
  onExploded.invoke();

  const std::vector<engine::Collider*> found =
      engine::Physics::overlapSphere(centre, radius, blastMask, engine::QueryTriggers::Ignore);
  for (engine::Collider* c : found) {
    engine::Transform& target = c->transform();
    if (&target == &transform()) continue;
    const glm::vec3 offset = target.position() - centre;
    const float d = glm::length(offset);
    if (d < 1e-5f) continue;  // no direction to look along
    // Line of sight: the first thing on the way must be the target's own (first) collider.
    engine::RaycastHit seen;
    if (!engine::Physics::raycast(centre, offset / d, seen, radius * kRayLengthFactor, kit::kDefaultQueryLayers,
                                  engine::QueryTriggers::Ignore))
      continue;
    engine::Collider* first = c->gameObject().getComponent<engine::Collider>();
    hitCollider = first;
    damageAmt = explosionDamage * std::clamp(1.0f - d / radius, 0.0f, 1.0f);
    if (damageAmt < 1.0f) continue;
    if (seen.collider != first) continue;
    damageTarget(first->gameObject(), setOffByPlayer_);
    if (auto* body = c->gameObject().getComponent<engine::Rigidbody>()) {
      hitRigidbody = body;
      body->addExplosionForce(blastForce * body->mass(), centre, radius, kUpwardsModifier);
    }
  }
  // A scene prop's own collider goes with the blast; an empty overlap (the prop's own collider outside the mask)
  // leaves it standing.
  if (!found.empty() && objectPoolIndex == 0)
    if (auto* mesh = gameObject().getComponent<engine::MeshCollider>()) mesh->setEnabled(false);
}

void ExplosiveObject::damageTarget(engine::GameObject& target, bool byPlayer) {
  switch (target.layer()) {
    case kit::kPropsLayer:
      if (auto* breakable = target.getComponent<kit::KitBreakable>()) {
        breakable->applyDamage(damageAmt);
      } else if (auto* falling = target.getComponent<kit::KitFallingProp>()) {
        falling->applyDamage(damageAmt);
      } else if (auto* other = target.getComponent<ExplosiveObject>()) {
        // Chains: it goes off after its own delay; a chain set off by the player stays the player's.
        other->hit(damageAmt, byPlayer);
      } else if (auto* mine = target.getComponent<kit::KitMine>()) {
        mine->applyDamage(damageAmt);
      }
      break;
    case kit::kPlayerLayer:
      if (auto* player = target.getComponent<kit::KitPlayer>()) player->applyDamage(damageAmt, nullptr, false);
      break;
    case kit::kNpcLayer: {
      kit::DamageInfo info;
      info.amount = damageAmt;
      info.attacker = &gameObject();
      info.attackerIsPlayer = false;
      info.point = transform().position();
      info.explosion = true;
      if (auto* npc = target.getComponent<kit::KitNpcDamage>()) npc->applyDamage(info);
      if (auto* zone = target.getComponent<kit::KitNpcHitZone>()) zone->applyDamage(info);
      break;
    }
    default:
      break;  // no damage receiver on other layers; the push still applies
  }
}

engine::Routine ExplosiveObject::CleanupRoutine() {
  while (!exploded || (aSource && aSource->isPlaying())) co_await engine::waitSeconds(kCleanupPoll);
  if (objectPoolIndex != 0) {
    ResetExplosive();
    if (kit::KitObjectPool* pool = kit::KitObjectPool::instance()) {
      pool->recyclePooledObj(objectPoolIndex, gameObject());
    } else {
      engine::logError("ExplosiveObject " + gameObject().name + ": pooled (index " + std::to_string(objectPoolIndex) +
                       ") but the scene has no object pool; removed");
      world().destroy(gameObject());
    }
    co_return;
  }
  // Decals go back to their pool; arrows stuck in the prop fall and can be picked up.
  for (kit::KitDecal* decal : gameObject().getComponentsInChildren<kit::KitDecal>(true)) decal->retire();
  for (kit::KitArrow* arrow : gameObject().getComponentsInChildren<kit::KitArrow>(true)) arrow->knockLoose();
  world().destroy(gameObject());
}

}  // namespace game
