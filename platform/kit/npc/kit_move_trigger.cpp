// A trigger volume that leads an NPC on: while the player is inside it, its NPC is sent to a position, and on
// arrival the NPC turns to face the player.
#include "platform/kit/npc/kit_move_trigger.h"

#include <glm/geometric.hpp>

#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/npc/npc_agent.h"
#include "platform/kit/npc/npc_voice.h"

namespace kit {

namespace {

// The object tagged "Player" at or above `go`, or null.
engine::GameObject* playerAtOrAbove(engine::GameObject& go) {
  for (engine::Transform* t = &go.transform(); t != nullptr; t = t->parent())
    if (t->gameObject().compareTag("Player")) return &t->gameObject();
  return nullptr;
}

}  // namespace

const engine::MethodTable& KitMoveTrigger::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("SendNpc", &KitMoveTrigger::SendNpc);
  return t;
}

void KitMoveTrigger::start() {
  if (NpcAgent* a = npc.get()) {
    a->leadPlayer = true;
    a->followOnUse = false;
  }
}

glm::vec3 KitMoveTrigger::goal() const { return movePosition ? movePosition->position() : transform().position(); }

void KitMoveTrigger::onTriggerStay(engine::Collider& other) {
  if (sentThisVisit_) return;
  engine::GameObject* player = playerAtOrAbove(other.gameObject());
  if (player == nullptr) return;
  player_ = player->transform();
  SendNpc();
  sentThisVisit_ = sent_;
}

void KitMoveTrigger::onTriggerExit(engine::Collider& other) {
  if (playerAtOrAbove(other.gameObject()) != nullptr) sentThisVisit_ = false;
}

void KitMoveTrigger::SendNpc() {
  NpcAgent* a = npc.get();
  if (a == nullptr || !a->isActiveAndEnabled() || sent_) return;
  a->GoToPosition(goal(), runToGoal);
  if (!followSounds.empty()) {
    const int pick = engine::random().range(0, static_cast<int>(followSounds.size()));
    playVoice(*a, followSounds[static_cast<size_t>(pick)], /*spatial=*/true);
  }
  a->followed = true;
  sent_ = true;
}

void KitMoveTrigger::update() {
  if (!sent_) return;
  NpcAgent* a = npc.get();
  if (a == nullptr || !a->isActiveAndEnabled()) {
    sent_ = false;  // a dead NPC goes nowhere; a later entry tries again
    if (a != nullptr) a->followed = false;
    return;
  }
  if (glm::distance(a->transform().position(), goal()) >= a->pickNextDestDist) return;
  sent_ = false;
  a->followed = false;
  a->cancelRotate = false;
  engine::Transform* face = player_ ? player_.get() : a->playerTransform.get();
  if (face != nullptr) a->startRotateTowards(face->position(), 10.0f, 2.0f, false);
}

}  // namespace kit
