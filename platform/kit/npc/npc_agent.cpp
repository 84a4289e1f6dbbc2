// The base of the game's enemy agent: the fields the kit's NPC components read and write, and the
// operations they call.
#include "platform/kit/npc/npc_agent.h"

#include <glm/geometric.hpp>

#include "platform/engine/core/world.h"
#include "platform/kit/npc/player_reads.h"

namespace kit {

// Supplies the agent's default operations and the targeting helpers the kit shares. Nothing here
// walks the NPC: GoToPosition only records an order, and SpawnNPC finishes at once. RotateTowards
// does real work, as a coroutine that turns the body a little each frame. It shares cancelRotate
// with GoToPosition, which sets the flag to end a turn, and it clears the flag on its way out.
const engine::MethodTable& NpcAgent::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("CommandNPC", &NpcAgent::CommandNPC)
                                           .routine("SpawnNPC", &NpcAgent::SpawnNPC)
                                           .method("ChangeFaction", &NpcAgent::ChangeFaction);
  return t;
}

engine::Routine NpcAgent::SpawnNPC() { co_return; }

void NpcAgent::GoToPosition(const glm::vec3& position, bool run) {
  holdPosition = position;
  orderedMove = run;
  cancelRotate = true;
}

engine::Routine NpcAgent::RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  const float startTime = world().time().time();
  while (world().time().time() < startTime + turnTimer && !cancelRotate) {
    rotating = true;
    glm::vec3 look = position;
    engine::Transform* t = target.get();
    const bool liveNpc = TargetAIComponent && TargetAIComponent->isActiveAndEnabled();
    if (t != nullptr && attacking && (isPlayer(t) || liveNpc)) {
      // Recomputed every frame, so an attacking turn follows a moving target, while any other turn
      // keeps facing the position it was given.
      look = t->position() + t->up() * targetEyeHeight;
      lastVisibleTargetPosition = look;
    }
    const glm::vec3 v = look - transform().position();
    if (v.x == 0.0f || v.z == 0.0f) break;
    const glm::quat facing = engine::math::lookRotation(glm::vec3(v.x, 0.0f, v.z));
    // The factor applies to the angle still left, so the turn eases out: speed 5 at a 0.02 s frame
    // covers a tenth of the remainder.
    const glm::quat turned =
        engine::math::slerp(transform().rotation(), facing, rotationSpeed * world().time().deltaTime());
    // Only the yaw is kept, so the body stays upright whatever the slerp returns.
    transform().setRotation(engine::math::euler(0.0f, engine::math::eulerAngles(turned).y, 0.0f));
    co_await engine::nextFrame();
  }
  cancelRotate = false;
  rotating = false;
}

void NpcAgent::ChangeFaction(int faction) {
  target.reset();
  factionNum = faction;
}

bool NpcAgent::canUse() const { return isActiveAndEnabled() && factionNum == 1 && followOnUse; }

glm::vec3 NpcAgent::eyePosition() const { return transform().position() + engine::math::kUp * eyeHeight; }

NpcAgent::PlayerView NpcAgent::playerView() const {
  PlayerView v;
  engine::Transform* t = playerTransform.get();
  // An inactive player object gives the same default view as no player, so callers need to test
  // only `present`.
  if (t == nullptr || !t->gameObject().activeInHierarchy()) return v;
  v.present = true;
  v.position = t->position();
  if (const KitPlayerMotor* motor = MotorComponent.get()) {
    v.crouching = playerCrouching(*motor);
    v.prone = playerProne(*motor);
    v.capsuleHeight = playerCapsuleHeight(*motor);
  }
  return v;
}

float NpcAgent::playerEyeHeight() const {
  const KitPlayerMotor* motor = MotorComponent.get();
  // A capsule 2 m high puts the eye 0.5 m above the player's position.
  return motor != nullptr ? playerCapsuleHeight(*motor) * kPlayerEyeHeightShare : 0.0f;
}

bool NpcAgent::aimAtPlayer() {
  if (!playerTransform) return false;
  target = playerTransform;
  targetEyeHeight = playerEyeHeight();
  TargetAIComponent.reset();
  return true;
}

void NpcAgent::startRotateTowards(const glm::vec3& position, float rotationSpeed, float turnTimer, bool attacking) {
  // Stopped first because two turns running together would both write the rotation each frame.
  stopRoutine("RotateTowards");
  startRoutine(RotateTowards(position, rotationSpeed, turnTimer, attacking), "RotateTowards");
}

}  // namespace kit
