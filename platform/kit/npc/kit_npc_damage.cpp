// An NPC's hit points: takes damage, alerts its agent against whoever hurt it, and handles its death.
#include "platform/kit/npc/kit_npc_damage.h"

#include <algorithm>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/npc/kit_npc_registry.h"
#include "platform/kit/npc/kit_npc_spawner.h"
#include "platform/kit/npc/npc_agent.h"
#include "platform/kit/npc/npc_voice.h"

namespace kit {

// Takes an NPC from its first hit to the removal of its body. Both damage entry points meet in
// applyDamage, which scales the hit, may turn the agent on its attacker, subtracts the amount and
// calls Die at zero. Die can also be called directly; the dead_ flag makes it run once and makes
// later hits do nothing. It takes the agent out of play before disposeBody replaces the body or
// lets it topple.
const engine::MethodTable& KitNpcDamage::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("ApplyDamage", &KitNpcDamage::ApplyDamage)
                                           .method("Die", &KitNpcDamage::Die);
  return t;
}

void KitNpcDamage::onEnable() {
  if (!dead_) enabledHitPoints_ = hitPoints;
}

void KitNpcDamage::ApplyDamage(float amount) {
  DamageInfo hit;
  hit.amount = amount;
  hit.point = transform().position();
  applyDamage(hit);
}

void KitNpcDamage::applyDamage(const DamageInfo& hit) {
  if (dead_) return;
  NpcAgent* agent = gameObject().getComponent<NpcAgent>();
  // Negative amounts count as 0, so a hit cannot heal. With a sneakAttackMultiplier of 3, a
  // player's hit of 20 from behind takes 60.
  float amount = std::max(hit.amount, 0.0f);
  if (agent != nullptr && hit.attackerIsPlayer && agent->playerIsBehind)
    amount *= std::max(sneakAttackMultiplier, 0.0f);

  const float before = hitPoints;
  // The alert gets the hit points from before this hit. With 100 at enable the threshold is 65: of
  // two hits of 40, the first (before = 100) alerts nobody, the second (before = 60) does.
  if (agent != nullptr) alertAgent(*agent, hit, before);
  hitPoints -= amount;
  if (agent != nullptr) agent->attackedTime = world().time().time();
  if (hitPoints <= 0.0f) {
    Die();
  } else if (hitSound && amount > 0.0f) {
    engine::AudioSource::playClipAtPoint(world(), hitSound, transform().position(), soundVolume);
  }
}

void KitNpcDamage::alertAgent(NpcAgent& agent, const DamageInfo& hit, float hitPointsBefore) {
  // The damaged flag, set below, makes this a one-time switch: later hits do not change the target
  // here. Hunters keep their quarry, and blasts or hits without an attacker give nobody to turn
  // against.
  if (agent.damaged || agent.huntPlayer || hit.attacker == nullptr || hit.explosion) return;
  if (!(hitPointsBefore < kAlertHealthShare * enabledHitPoints_)) return;
  if (hit.attackerIsPlayer) {
    if (agent.ignoreFriendlyFire) return;
    agent.aimAtPlayer();
    agent.playerAttacked = true;
    agent.TargetAIComponent.reset();
    agent.damaged = true;
    return;
  }
  // The attacker may be a child object, so its agent is looked up through the parents. Hits from
  // itself or its own faction are ignored.
  NpcAgent* attacker = hit.attacker->getComponentInParent<NpcAgent>();
  if (attacker == nullptr || attacker == &agent || attacker->factionNum == agent.factionNum) return;
  agent.target = attacker->transform();
  agent.TargetAIComponent = attacker;
  agent.targetEyeHeight = attacker->eyeHeight;
  agent.damaged = true;
}

void KitNpcDamage::Die() {
  if (dead_) return;
  // Set before the event and listeners run, so a listener that calls Die or deals damage again
  // returns at once.
  dead_ = true;
  // An overkill value such as -20 stays, while a direct Die() at 80 brings the hit points to 0.
  hitPoints = std::min(hitPoints, 0.0f);
  engine::GameplayEvents::post(world(), engine::GameplayEvent::death(transform().position(), &gameObject(), false));
  if (deathSound) engine::AudioSource::playClipAtPoint(world(), deathSound, transform().position(), soundVolume);
  // Listeners run before the agent is taken off the registry and spawner lists below, so counts
  // read there can still include this NPC.
  deathEvent.invoke();

  NpcAgent* agent = gameObject().getComponent<NpcAgent>();
  if (agent != nullptr) {
    stopVoice(*agent);
    if (KitNpcRegistry* registry = KitNpcRegistry::find(world())) registry->removeNpc(*agent);
    if (KitNpcSpawner* spawner = agent->SpawnerComponent.get(); spawner != nullptr && agent->spawned)
      spawner->removeNpc(*agent);
  }
  if (auto* nav = gameObject().getComponent<engine::NavMeshAgent>()) {
    nav->setStopped(true);
    nav->setEnabled(false);
  }
  if (agent != nullptr) {
    agent->stopAllRoutines();
    agent->cancelInvoke();
    agent->setEnabled(false);
  }
  disposeBody();
}

// Comes last in Die because the replacement branch destroys the object at once. Otherwise the
// removal is scheduled even when the body is inactive and does not topple.
void KitNpcDamage::disposeBody() {
  engine::GameObject& body = gameObject();
  if (deadReplacement) {
    world().instantiate(deadReplacement, body.transform().position(), body.transform().rotation());
    world().destroy(body);
    return;
  }
  // Rays and the player pass through a fallen body.
  for (engine::Collider* c : body.getComponentsInChildren<engine::Collider>(true)) c->setEnabled(false);
  if (body.activeInHierarchy()) startRoutine(Topple(), "Topple");
  world().destroy(body, std::max(bodyLifetime, 0.0f));
}

engine::Routine KitNpcDamage::Topple() {
  engine::Transform& t = transform();
  const glm::quat upright = t.rotation();
  // Falls backwards, about its own right axis.
  const glm::quat fallen = engine::math::angleAxis(-90.0f, t.right()) * upright;
  // The lower bound keeps the division below valid when toppleTime is 0.
  const float duration = std::max(toppleTime, 0.01f);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += world().time().deltaTime();
    // Clamped so the last step ends exactly on the fallen pose. Squaring s gives a quarter of the
    // turn, 22.5 degrees, at half the time.
    const float s = std::min(elapsed / duration, 1.0f);
    t.setRotation(engine::math::slerp(upright, fallen, s * s));  // speeds up as it falls
    co_await engine::nextFrame();
  }
}

}  // namespace kit
