// The enemy agent's sight and hearing check: the player section (listening, lean switching), the sight ray and
// facing test, and hearing a target NPC fight.
#include <algorithm>

#include <glm/geometric.hpp>

#include "game/ai/ai.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"

namespace game {

bool AI::inHierarchyOf(const engine::GameObject& hit, const engine::Transform& root) const {
  return hit.transform().isChildOf(root);
}

void AI::LookForTarget() {
  const float t = now();
  if (t < spawnTime + 1.0f) return;

  // A target that died (its agent switched off) or whose object went inactive is lost.
  const bool deadAgent = TargetAIComponent && !TargetAIComponent->isActiveAndEnabled();
  const bool goneObject = target && !target.gameObject()->activeInHierarchy();
  if (deadAgent || goneObject) {
    target.reset();
    TargetAIComponent.reset();
    targetVisible = false;
    heardTarget = false;
    return;
  }

  const kit::KitPlayerMotor* motor = MotorComponent.get();
  const glm::vec3 position = transform().position();
  const glm::vec3 eye = position + upVec * eyeHeight;
  engine::Transform* lean = leanTransform();

  // --- The player: heard shooting, and the switch between the body and the lean object. ---
  if ((factionNum != 1 || playerAttacked) && motor != nullptr && motor->capsule && playerTransform) {
    const glm::vec3 playerEye =
        playerTransform->position() + upVec * (motor->capsuleHeight * kit::kPlayerEyeHeightShare);
    const float d = glm::distance(eye, playerEye);
    if (heardPlayer || huntPlayer) {
      if (huntPlayer) aimAtPlayer();
    } else {
      bool heard = t > motor->dropTime + kHearAfterDrop && d < config_.listenRange &&
                   (!target || targetIsPlayer() || targetIsLeanObject());
      if (heard) {
        kit::KitWeaponHolder* holder = WeaponsComponent.get();
        CurrentWeaponComponent = holder != nullptr ? holder->currentWeaponComponent() : nullptr;
        // Silent shots never reach lastLoudPlayerShot_: the channel carries the flag with the shot.
        heard = CurrentWeaponComponent && t < lastLoudPlayerShot_ + kShotHeardFor;
      }
      if (heard) {
        if (targetIsLeanObject()) {
          targetEyeHeight = 0.0f;
          target = lean;
          targetIsLean = true;
        } else {
          aimAtPlayer();
        }
        timeout = t + kAlertedTime;
        heardPlayer = true;
        return;
      }
    }
    if (d < attackRangeAmt) {
      const float leanAmount = std::abs(motor->leanAmt);
      if (d > kLeanDistance && leanAmount > kLeanAmount && targetIsPlayer() && lean != nullptr &&
          (t < attackedTime + kAlertedTime || heardPlayer)) {
        targetEyeHeight = 0.0f;
        target = lean;
      }
      if ((d < kLeanDistance || leanAmount < kLeanAmount) && targetIsLeanObject()) aimAtPlayer();
    }
  }

  // --- Sight. ---
  const bool liveNpcTarget = TargetAIComponent && TargetAIComponent->isActiveAndEnabled() && target;
  if (targetIsPlayer() || targetIsLeanObject() || liveNpcTarget) {
    engine::Transform& tt = *target;
    targetEyePosition = tt.position() + tt.up() * targetEyeHeight;
    const glm::vec3 toTarget = targetEyePosition - eye;
    targetDistance = glm::length(toTarget);
    targetDirection = targetDistance > 0.0f ? toTarget / targetDistance : glm::vec3(0.0f);
    if (targetDistance > attackRangeAmt) {
      sightBlocked = true;
      targetVisible = false;
      return;
    }
    sightHits.clear();
    // Trigger volumes (pickups, move triggers, water) are not in the way of sight.
    for (const engine::RaycastHit& h :
         engine::Physics::raycastAll(eye, targetDirection, targetDistance, searchMask, engine::QueryTriggers::Ignore))
      sightHits.push_back({h.collider, h.gameObject, h.point, h.distance});
    sightBlocked = false;

    const bool facingPasses = huntPlayer || t <= timeout || t <= attackedTime + kAlertedTime || !targetIsPlayer() ||
                              heardPlayer || (motor != nullptr && motor->sprinting);
    if (!facingPasses) {
      const glm::vec3 forward = transform().forward();
      if (glm::dot(targetDirection, forward) < kBehindDot) {
        sightBlocked = true;
        playerIsBehind = true;
        targetVisible = false;
        return;
      }
    }
    playerIsBehind = false;

    // Nearest hit first: the first that is neither the target nor the NPC itself blocks the view. (The query lists
    // its hits in no particular order; walking them as listed would let a wall behind the target's entry in the
    // list go unnoticed, and the NPC would see through it.)
    const engine::Collider* playerCapsule = motor != nullptr ? motor->capsule.get() : nullptr;
    const engine::Collider* leanCollider = motor != nullptr ? motor->leanCollider.get() : nullptr;
    const bool playerIsObstacle = factionNum == 1 && !playerAttacked;
    sightOrder_.resize(sightHits.size());
    for (size_t i = 0; i < sightOrder_.size(); ++i) sightOrder_[i] = static_cast<uint32_t>(i);
    std::sort(sightOrder_.begin(), sightOrder_.end(),
              [this](uint32_t a, uint32_t b) { return sightHits[a].distance < sightHits[b].distance; });
    bool blocked = false;
    for (const uint32_t index : sightOrder_) {
      const SightHit& h = sightHits[index];
      const engine::GameObject* go = h.gameObject.get();
      if (go == nullptr) continue;
      const bool ofTarget = inHierarchyOf(*go, tt);
      const bool ofSelf = inHierarchyOf(*go, transform());
      if (!ofTarget && !ofSelf) {
        blocked = true;
        break;
      }
      const engine::Collider* c = h.collider.get();
      if (playerIsObstacle && c != nullptr && (c == playerCapsule || c == leanCollider)) {
        blocked = true;
        break;
      }
      if (ofTarget) break;
    }
    if (!blocked) {
      targetIsLean = targetIsLeanObject();
      targetVisible = true;
      return;
    }
    sightBlocked = true;
    // Blocked, but a target NPC that is firing near enough is heard.
    if (kit::NpcAgent* other = TargetAIComponent.get();
        other != nullptr && !huntPlayer && other->attackTime > t &&
        glm::distance(position, other->transform().position()) < config_.listenRange) {
      timeout = t + kAlertedTime;
      heardTarget = true;
    }
  }
  targetVisible = false;
}

}  // namespace game
