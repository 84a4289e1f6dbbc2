// Small components level designers place: a kill volume, a random presence roll, a trap that hides a
// group of monsters at level start, a trigger that arms another trigger, and a short-lived floating
// marker that faces the player.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/collider.h"

namespace game {

// Kills the player who enters its trigger volume, and switches off loose props (objects with a rigid
// body) that fall in. Static objects are left alone.
class InstantDeathCollider : public engine::Component {
  QV_COMPONENT(InstantDeathCollider)
 public:
  bool killInvulnerable = true;  // also kill a player who is currently invulnerable

  // What adding the component to an object does while its content is built: an object without a
  // collider gets a 1 m box collider marked as a trigger. Never runs during play.
  static InstantDeathCollider& addTo(engine::GameObject& go);
  // The same for a component already on an object (its "reset").
  void reset();

  void onTriggerEnter(engine::Collider& other) override;
};

// Keeps its object in the level with probability `randomSpawnChance`, drawn once when it starts.
class ObjRandomSpawnChance : public engine::Component {
  QV_COMPONENT(ObjRandomSpawnChance)
 public:
  float randomSpawnChance = 1.0f;  // 0..1; above 1 always stays, below 0 always goes

 protected:
  void start() override;
};

// Switches off its monsters when it starts, so they are absent until something switches them on.
class MonsterItemTrap : public engine::Component {
  QV_COMPONENT(MonsterItemTrap)
 public:
  std::vector<engine::Ref<engine::GameObject>> npcsToTrigger;  // the trap's NPC objects; entries may be empty

 protected:
  void start() override;
};

// Anything that enters its trigger volume (the player, an enemy, a thrown object) arms `triggerToActivate`.
class EdgeClimbTriggerActivate : public engine::Component {
  QV_COMPONENT(EdgeClimbTriggerActivate)
 public:
  engine::Ref<engine::BoxCollider> triggerToActivate;

  void onTriggerEnter(engine::Collider& other) override;
};

// The release of a monster trap: the first time the player enters its trigger volume, the trap's
// monsters are switched on again.
class TrapRelease : public engine::Component {
  QV_COMPONENT(TrapRelease)
 public:
  engine::Ref<MonsterItemTrap> trap;
  bool released = false;

  void onTriggerEnter(engine::Collider& other) override;
};

// A marker that rises at `speed` along its own up axis while facing the player, and is gone 0.7 s
// after it starts.
class HeadShot : public engine::Component {
  QV_COMPONENT(HeadShot)
 public:
  static constexpr float kLifetime = 0.7f;

  engine::Ref<engine::GameObject> targetObj;  // the object tagged "Player", found at start
  int speed = 0;                              // units per second

 protected:
  void start() override;
  void update() override;
};

}  // namespace game
