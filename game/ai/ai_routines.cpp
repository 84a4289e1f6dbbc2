// The enemy agent's loops while no fight is going on: Patrol along a waypoint group and StandWatch at a hold
// position or with the player, the watch step both share, the follow step, and the walk order of the waypoints.
#include <glm/geometric.hpp>

#include "game/ai/ai.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/npc/kit_npc_registry.h"
#include "platform/kit/npc/kit_waypoint_group.h"

namespace game {

// One look round, shared by both loops. It sets the detection range, runs the sight and hearing
// check and tells the caller whether to attack. A heard player or a heard target counts even when
// nothing is visible.
bool AI::watchForTarget() {
  const float t = now();
  // Set before LookForTarget, which compares distances with it; searchRegistry uses it later in
  // the same pass. An NPC hit within the last kAlertedTime looks six times as far, so a range of
  // 30 m becomes 180 m.
  attackRangeAmt = t < attackedTime + kAlertedTime ? attackRange * 6.0f : attackRange;
  // Retried on each call until the player is active and its motor has a capsule, then done once
  // for all of the NPC's colliders.
  if (!collisionsIgnored && playerObj && playerObj->activeInHierarchy()) {
    if (const kit::KitPlayerMotor* motor = MotorComponent.get()) {
      if (engine::CapsuleCollider* capsule = motor->capsule.get()) {
        for (const auto& c : colliders)
          if (engine::Collider* mine = c.get()) engine::Physics::ignoreCollision(*mine, *capsule);
        collisionsIgnored = true;
      }
    }
  }
  LookForTarget();
  return (target && targetVisible) || heardPlayer || heardTarget;
}

void AI::searchRegistry() {
  if (kit::KitNpcRegistry* registry = RegistryComponent.get())
    registry->findClosestTarget(gameObject(), *this, transform().position(), attackRangeAmt, factionNum);
}

// Speed has a dead band so the follower doesn't flicker between running and walking. With a radius
// of 2.5 m it runs beyond 5 m, stops within 2.5 m, and in between drops to a walk only once
// kFollowRunHold has passed since it last ran.
void AI::followStep(bool quick) {
  engine::Transform* player = playerTransform.get();
  if (player == nullptr) {
    StopMoving();
    return;
  }
  const float e = glm::distance(player->position(), transform().position());
  if (e > pickNextDestDist) {
    if (e > 2.0f * pickNextDestDist) {
      moveSpeed = config_.runSpeed;
      followRunTime = now();
    } else if (now() > followRunTime + kFollowRunHold) {
      moveSpeed = config_.walkSpeed;
    }
    if (quick) applyQuickStep();
    TravelToPoint(player->position());
  } else {
    StopMoving();
  }
}

// Walks the group back and forth: with four waypoints the indexes go 0, 1, 2, 3, 2, 1, 0, 1. Each
// call may flip countBackwards, so call it once per arrival. It needs at least two waypoints;
// Patrol handles a single one itself.
engine::Transform* AI::NextWaypoint(int index) {
  kit::KitWaypointGroup* group = waypointGroup.get();
  if (group == nullptr) return nullptr;
  const int n = group->count();
  if (countBackwards) {
    if (index > 0) return group->waypoint(index - 1);
    countBackwards = false;
    return group->waypoint(1);
  }
  if (index < n - 1) return group->waypoint(index + 1);
  countBackwards = true;
  return group->waypoint(index - 1);
}

engine::Routine AI::Patrol() {
  setRoutine(AIRoutine::Patrol);
  for (;;) {
    if (huntPlayer) {
      startBehaviour(AIRoutine::Spawning);
      co_return;
    }
    kit::KitWaypointGroup* group = waypointGroup.get();
    engine::Transform* waypoint = currentWaypoint.get();
    if (waypoint == nullptr || group == nullptr) {
      startBehaviour(AIRoutine::StandWatch);
      co_return;
    }
    // p and d stay those of the old waypoint for the whole pass. After an arrival, the new
    // waypoint is headed for only on the next pass.
    const glm::vec3 p = waypoint->position();
    const float d = glm::distance(p, transform().position());
    const int i = group->indexOf(waypoint);
    const int last = group->count() - 1;

    bool endPatrol = false;
    // On the last waypoint of a one-way patrol NextWaypoint is not called, so the direction never
    // turns round.
    if (config_.patrolOnce && i == last) {
      endPatrol = d < pickNextDestDist;
    } else if (d < pickNextDestDist) {
      if (group->count() == 1) {
        endPatrol = true;
      } else {
        currentWaypoint = NextWaypoint(i);
        // A spawned NPC may run to its first waypoint, but walks from there on.
        if (spawned && d < pickNextDestDist) walkOnPatrol = true;
      }
    }
    if (endPatrol) {
      moveSpeed = 0.0f;
      // StandWatch returns to holdPosition, so the NPC guards the waypoint itself and not the spot
      // within the radius where it stopped.
      holdPosition = p;
      startBehaviour(AIRoutine::StandWatch);
      co_return;
    }

    if (watchForTarget()) {
      co_await AttackTarget();
      setRoutine(AIRoutine::Patrol);
    } else {
      searchRegistry();
      // No new movement is given until attackTime has passed.
      if (!(attackTime >= now())) {
        // A follower without an order follows the player, and an NPC with neither walks its route.
        // One that is ordered and also following keeps to the route too; only an ordered
        // non-follower runs to holdPosition and then stands watch.
        if (!orderedMove && followPlayer) {
          followStep(false);
        } else if (!orderedMove || followPlayer) {
          moveSpeed = walkOnPatrol ? config_.walkSpeed : config_.runSpeed;
          TravelToPoint(p);
        } else if (glm::distance(holdPosition, transform().position()) > pickNextDestDist) {
          moveSpeed = config_.runSpeed;
          TravelToPoint(holdPosition);
        } else {
          StopMoving();
          startBehaviour(AIRoutine::StandWatch);
          co_return;
        }
      }
    }
    co_await engine::waitSeconds(kLoopWait);
  }
}

engine::Routine AI::StandWatch() {
  setRoutine(AIRoutine::StandWatch);
  for (;;) {
    if (huntPlayer) {
      startBehaviour(AIRoutine::Spawning);
      co_return;
    }
    if (watchForTarget()) {
      co_await AttackTarget();
      setRoutine(AIRoutine::StandWatch);
    } else {
      searchRegistry();
    }
    // Also reached right after AttackTarget returns, so the NPC can head back to its post in the
    // same pass.
    if (attackTime < now()) {
      bool moved = false;
      // The hold position counts for non-followers and for ordered followers. An ordered follower
      // that has arrived falls through with moved false and is stopped below.
      if (!followPlayer || orderedMove) {
        const float h = glm::distance(holdPosition, transform().position());
        if (h > pickNextDestDist) {
          moveSpeed = orderedMove ? config_.runSpeed : config_.walkSpeed;
          applyQuickStep();
          TravelToPoint(holdPosition);
          moved = true;
        } else if (!followPlayer) {
          StopMoving();
          moved = true;
        }
      }
      if (!moved) {
        if (!orderedMove) {
          followStep(true);
        } else {
          StopMoving();
        }
      }
    }
    // Each pass ends in a wait, as the loop would otherwise never hand control back; quickStep
    // makes it run every game frame.
    if (quickStep) {
      co_await engine::nextGameFrame();
    } else {
      co_await engine::waitSeconds(kLoopWait);
    }
  }
}

}  // namespace game
