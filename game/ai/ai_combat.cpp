// The enemy agent's fighting: the attack loop, one shot sequence, one step of the chase, the turn toward a point
// or the live target, and taunts and alert shouts.
#include <glm/geometric.hpp>

#include "game/ai/ai.h"
#include "platform/engine/anim/animator.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/random.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh_agent.h"
#include "platform/kit/npc/kit_npc_attack.h"

namespace game {

// Runs a fight from first shout to giving up. AttackTarget loops over one target: it shouts,
// moves, refreshes the aim point, looks, then turns and shoots or keeps chasing until timeout
// passes. Shoot runs as a routine the loop waits for and holds attackFinished false, which blocks
// movement meanwhile, whereas RotateTowards runs beside the loop and is guarded by rotating. Both
// share lastVisibleTargetPosition as the point to face. Voice lines go through playVoice, which
// does nothing without a source or clip and varies the pitch slightly.
void AI::playVoice(const engine::audio::ClipPtr& clip, float volume) {
  engine::AudioSource* fx = vocalFx.get();
  if (fx == nullptr || !clip) return;
  fx->volume = volume;
  fx->pitch = engine::random().range(0.94f, 1.0f);
  fx->spatialBlend = 1.0f;
  fx->playOneShot(clip);
}

// At most one sound is played per call, since a taunt needs the alert to be over or absent and the
// alert needs the opposite. The chance is drawn on each pass once tauntDelay is over: with 0.1 and
// passes 0.3 s apart, a taunt comes after about 3 s more on average.
void AI::tauntAndAlert() {
  const float t = now();
  if (t > lastTauntTime + config_.tauntDelay && engine::random().value() < config_.tauntChance &&
      (alerted || config_.alertSnds.empty()) && !config_.tauntSnds.empty()) {
    const int pick = engine::random().range(0, static_cast<int>(config_.tauntSnds.size()));
    playVoice(config_.tauntSnds[static_cast<size_t>(pick)], config_.tauntVol);
    lastTauntTime = t;
  }
  if (!alerted && !config_.alertSnds.empty()) {
    const int pick = engine::random().range(0, static_cast<int>(config_.alertSnds.size()));
    playVoice(config_.alertSnds[static_cast<size_t>(pick)], config_.alertVol);
    // The alert also restarts the taunt delay, so a taunt does not follow on its heels.
    lastTauntTime = t;
    alerted = true;
  }
}

// Returning ends the engagement. That happens when the target is gone or its agent inactive, when
// it is out of range, when it stays unseen past timeout, or when a hunter has no player.
engine::Routine AI::AttackTarget() {
  setRoutine(AIRoutine::Attack);
  for (;;) {
    // Waits a full second rather than the remainder: entered 0.4 s after the load, the loop goes
    // on at about 1.4 s.
    if (world().time().timeSinceLevelLoad() < kSceneSettle) co_await engine::waitSeconds(kSceneSettle);

    // Checked at the top of each pass because the target can vanish during the waits. A target
    // without an agent, such as the player, does not count as dead here.
    const bool deadTargetAgent = TargetAIComponent && !TargetAIComponent->isActiveAndEnabled() && !huntPlayer;
    if (!target || deadTargetAgent) {
      damaged = false;
      heardPlayer = false;
      heardTarget = false;
      timeout = 0.0f;
      TargetAIComponent.reset();
      co_return;
    }

    tauntAndAlert();
    // Measured once and used for the whole pass, including the range and firing tests below.
    const float d = glm::distance(transform().position(), target->position());

    if (huntPlayer) {
      applyQuickStep();
      target = playerTransform;
      moveSpeed = config_.runSpeed;
      if (engine::Transform* p = playerTransform.get()) TravelToPoint(p->position());
      if (!target) co_return;  // no player to hunt: the loop would find nothing next time either
    } else {
      // A sound is enough to start the chase; the target need not be visible yet.
      if (heardPlayer && (targetIsPlayer() || targetIsLeanObject())) {
        applyQuickStep();
        moveSpeed = config_.runSpeed;
        ChaseTarget();
      }
      if (heardTarget) {
        applyQuickStep();
        moveSpeed = config_.runSpeed;
        ChaseTarget();
      }
      // Hunters skip this limit. The walking speed is left behind for whichever behaviour moves
      // the NPC next.
      if (d > attackRangeAmt) {
        target.reset();
        moveSpeed = config_.walkSpeed;
        co_return;
      }
    }

    // The lean object is aimed at directly, while other targets are aimed at their eye height
    // above their position. The point is refreshed even when the target is out of sight.
    if (targetIsLean) {
      if (engine::Transform* lean = leanTransform()) lastVisibleTargetPosition = lean->position();
    } else {
      lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
    }
    LookForTarget();

    bool shot = false;
    if (targetVisible) {
      const float t = now();
      // Each sighting renews the hunt: last seen at 20 s, the target is pursued until 26 s.
      timeout = t + kAlertedTime;
      if (d > config_.shootRange) {
        if (!huntPlayer) ChaseTarget();
      } else {
        // One turn at a time: a pass that finds a turn running leaves it to follow the target.
        if (!rotating) startRotateTowards(lastVisibleTargetPosition, 20.0f, 2.0f, true);
        moveSpeed = 0.0f;
        SetSpeedAnim(0.0f);
        if (engine::NavMeshAgent* nav = agent.get()) nav->setSpeed(0.0f);
      }
      applyQuickStep();
      // Restored after the stop above so that the next TravelToPoint does not pass on a speed of
      // 0.
      moveSpeed = config_.runSpeed;

      glm::vec3 toTarget = lastVisibleTargetPosition - (transform().position() + upVec * eyeHeight);
      // Height is dropped, so a target on a ledge or below does not fail the facing test for that
      // reason.
      toTarget.y = 0.0f;
      const float a = engine::math::angle(transform().forward(), toTarget);
      if (d < config_.shootRange && a < config_.fireAngle) {
        if (attackFinished) {
          const engine::RoutineHandle shooting = startRoutine(Shoot(), "Shoot");
          // The loop stands still until the whole shot sequence is over, so shots from this loop
          // do not overlap.
          co_await shooting;
          shot = true;
        } else {
          moveSpeed = 0.0f;
          SetSpeedAnim(0.0f);
          stopNavigation();
        }
      }
    }
    // The shot flag keeps this branch from running in the pass that fired, even if visibility
    // changed during the wait.
    if (!shot && !targetVisible && !huntPlayer && attackFinished) {
      if (timeout <= now()) {
        heardPlayer = false;
        heardTarget = false;
        // Lets the next engagement open with an alert shout again.
        alerted = false;
        moveSpeed = 0.0f;
        SetSpeedAnim(0.0f);
        stopNavigation();
        target.reset();
        co_return;
      }
      applyQuickStep();
      moveSpeed = config_.runSpeed;
      SetSpeedAnim(config_.runSpeed);
      ChaseTarget();
    }

    if (quickStep) {
      co_await engine::nextGameFrame();
    } else {
      co_await engine::waitSeconds(kLoopWait);
    }
  }
}

void AI::ChaseTarget() {
  if (!attackFinished) return;
  const bool npcAlive = TargetAIComponent && TargetAIComponent->isActiveAndEnabled();
  // Setting timeout to 0 makes AttackTarget give up on its next unseen check instead of running
  // after a target that is no longer active.
  if (!targetIsPlayer() && !targetIsLeanObject() && !npcAlive) {
    timeout = 0.0f;
    damaged = false;
    return;
  }
  // Hunters are already sent to the player by AttackTarget itself.
  if (huntPlayer) return;
  moveSpeed = config_.runSpeed;
  if (engine::Transform* t = target.get()) TravelToPoint(t->position());
}

engine::Routine AI::Shoot() {
  // Set before anything else, since it is what makes TravelToPoint and ChaseTarget refuse and
  // keeps SetSpeedAnim from switching to idle.
  attackFinished = false;
  moveSpeed = 0.0f;
  SetSpeedAnim(0.0f);
  stopNavigation();
  setAnimState(kAnimAttack);
  if (engine::Animator* a = AnimatorComponent.get()) a->setTrigger(kAttackTrigger);
  co_await engine::waitSeconds(config_.delayShootTime);

  if (kit::KitNpcAttack* weapon = AttackComponent.get()) weapon->Fire();
  if (config_.cancelAttackTaunt)
    if (engine::AudioSource* fx = vocalFx.get()) fx->stop();
  attackTime = now() + kFiringTime;
  // With delayShootTime 0.2 and shotDuration 0.5, the shot falls at 0.2 s and the sequence ends
  // between 0.9 s and 1.65 s after it began.
  co_await engine::waitSeconds(config_.delayShootTime +
                               engine::random().range(config_.shotDuration, config_.shotDuration + 0.75f));

  attackFinished = true;
  setAnimState(kAnimIdle);
}

// Stops the NPC and turns it for at most turnTimer seconds. With attacking set it follows a player
// or live NPC target; otherwise it faces the fixed point given, unless the lean object is the
// target.
engine::Routine AI::RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  const float startTime = now();
  SetSpeedAnim(0.0f);
  stopNavigation();
  while (now() < startTime + turnTimer && !cancelRotate) {
    rotating = true;
    glm::vec3 look = position;
    if (targetIsLean) {
      // Keeps the fallback point current, in case the target stops being the lean object during
      // the turn.
      if (engine::Transform* lean = leanTransform()) position = lean->position();
      look = lastVisibleTargetPosition;
    } else {
      engine::Transform* t = target.get();
      const bool liveNpc = TargetAIComponent && TargetAIComponent->isActiveAndEnabled();
      if (t != nullptr && attacking && (isPlayer(t) || liveNpc)) look = t->position() + t->up() * targetEyeHeight;
      lastVisibleTargetPosition = look;
    }
    const glm::vec3 v = look - transform().position();
    // Exactly in line with an axis: nothing to turn by.
    if (v.x == 0.0f || v.z == 0.0f) break;
    const glm::quat facing = engine::math::lookRotation(glm::vec3(v.x, 0.0f, v.z));
    // The turn covers a share of the remaining angle each frame: at speed 20 and 60 frames per
    // second that is a third, so 90 degrees become 60, then 40.
    const glm::quat turned =
        engine::math::slerp(transform().rotation(), facing, rotationSpeed * world().time().deltaTime());
    transform().setRotation(engine::math::euler(0.0f, engine::math::eulerAngles(turned).y, 0.0f));
    co_await engine::nextGameFrame();
  }
  // Cleared on every way out of the loop, so one cancel request ends one turn and does not block
  // the next.
  cancelRotate = false;
  rotating = false;
}

}  // namespace game
