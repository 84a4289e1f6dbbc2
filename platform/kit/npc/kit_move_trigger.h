// A trigger volume that leads an NPC on: while the player is inside it, its NPC is sent to a position, and on
// arrival the NPC turns to face the player.
#pragma once

#include <vector>

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/transform_ref.h"

namespace kit {

class NpcAgent;

// Needs a trigger collider on its object. At start it takes the NPC out of the player's command (leadPlayer
// on, followOnUse off). While an object tagged "Player" (or one below such an object) is inside and the NPC's
// agent is enabled, the NPC is sent, once per visit: an NPC that comes to life while the player stands inside
// is sent then, and one that has arrived is sent again only after the player has left and come back. The
// agent's `followed` flag is set from the send until it has arrived within its pickNextDestDist of the move
// position.
class KitMoveTrigger : public engine::Component {
  QV_COMPONENT(KitMoveTrigger)
 public:
  engine::Ref<NpcAgent> npc;                         // the NPC this trigger leads
  engine::TransformRef movePosition;                 // where it goes; this object's position when empty
  bool runToGoal = false;                            // run there rather than walk
  std::vector<engine::audio::ClipPtr> followSounds;  // one plays on the NPC's voice at each send

  // Sends the NPC now, as a player entering the volume would.
  void SendNpc();
  glm::vec3 goal() const;
  bool waitingForArrival() const { return sent_; }

  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 protected:
  void start() override;
  void update() override;

 private:
  engine::TransformRef player_;
  bool sent_ = false;           // on its way, until it arrives
  bool sentThisVisit_ = false;  // sent since the player last came in
};

}  // namespace kit
