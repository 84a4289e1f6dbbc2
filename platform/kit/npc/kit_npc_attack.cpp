// An NPC's weapon: one shot at the agent's last known target position, hit-tested through the physics layer
// against the agent's search mask, damaging whatever receiver it hits first.
#include "platform/kit/npc/kit_npc_attack.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kit/damage.h"
#include "platform/kit/npc/npc_agent.h"

namespace kit {

const engine::MethodTable& KitNpcAttack::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("Fire", &KitNpcAttack::Fire);
  return t;
}

void KitNpcAttack::awake() {
  if (fireSounds.empty()) return;
  auto& source = gameObject().addComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.spatialBlend = 1.0f;
  source.dopplerLevel = 0.0f;
  source.maxDistance = fireMaxDistance;
  source.volume = fireVolume;
  fireFx_ = source;
}

glm::vec3 KitNpcAttack::spread(const glm::vec3& direction) const {
  const float cone = std::clamp(inaccuracy, 0.0f, 45.0f);
  if (cone <= 0.0f) return direction;
  // A random tilt off the aim line, turned to a random side around it.
  const glm::vec3 side =
      std::abs(direction.y) < 0.99f ? glm::normalize(glm::cross(direction, engine::math::kUp)) : engine::math::kRight;
  const float tilt = engine::random().range(0.0f, cone);
  const float around = engine::random().range(0.0f, 360.0f);
  const glm::quat q = engine::math::angleAxis(around, direction) * engine::math::angleAxis(tilt, side);
  return glm::normalize(q * direction);
}

void KitNpcAttack::Fire() {
  lastShot_ = NpcShot{};
  NpcAgent* agent = gameObject().getComponent<NpcAgent>();
  if (agent == nullptr) {
    engine::logError("KitNpcAttack on '" + gameObject().path() + "' has no NpcAgent to aim for");
    return;
  }
  const glm::vec3 origin = muzzle ? muzzle->position() : agent->eyePosition();
  glm::vec3 aim = agent->lastVisibleTargetPosition - origin;
  aim = glm::length(aim) > 1e-4f ? glm::normalize(aim) : transform().forward();
  const glm::vec3 dir = spread(aim);
  const float reach = range > 0.0f ? range : 100.0f;
  // An agent that has not been enabled yet has no mask; shoot with the one it will get.
  const uint32_t mask = agent->searchMask != 0 ? agent->searchMask : kDefaultNpcSearchMask;

  lastShot_.fired = true;
  lastShot_.origin = origin;
  lastShot_.direction = dir;
  lastShot_.point = origin + dir * reach;
  engine::GameplayEvents::post(world(), engine::GameplayEvent::shot(origin, &gameObject(), false, false));

  if (fireFx_ && !fireSounds.empty()) {
    const int pick = engine::random().range(0, static_cast<int>(fireSounds.size()));
    fireFx_->pitch = engine::random().range(0.95f, 1.0f);
    fireFx_->playOneShot(fireSounds[static_cast<size_t>(pick)], std::clamp(fireVolume, 0.0f, 1.0f));
  }

  // The shot may start inside the NPC's own body parts: skip its own hierarchy, stop at the first other
  // collider along the line.
  std::vector<engine::RaycastHit> hits =
      engine::Physics::raycastAll(origin, dir, reach, mask, engine::QueryTriggers::Ignore);
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
  const engine::Transform& self = transform();
  const auto first = std::find_if(hits.begin(), hits.end(), [&](const engine::RaycastHit& h) {
    if (h.gameObject == nullptr) return false;
    const engine::Transform& t = h.gameObject->transform();
    return &t != &self && !t.isChildOf(self);
  });
  if (first == hits.end()) return;

  lastShot_.hit = true;
  lastShot_.hitObject = first->gameObject;
  lastShot_.point = first->point;

  DamageInfo hit;
  hit.amount = std::max(damage, 0.0f);
  hit.attacker = &gameObject();
  hit.attackerIsPlayer = false;
  hit.point = first->point;
  hit.direction = dir;
  hit.force = std::max(force, 0.0f);
  if (first->collider != nullptr) hit.collider = first->collider->handle();
  lastShot_.damaged = dealDamage(*first->gameObject, hit);

  if (engine::Rigidbody* body = first->rigidbody(); body != nullptr && !body->isKinematic() && force > 0.0f)
    body->addImpulse(dir * force);
}

}  // namespace kit
