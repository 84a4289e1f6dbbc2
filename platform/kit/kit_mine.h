// A land mine: set off by a body stepping into its trigger, or by being shot, it explodes after a short delay.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/damage.h"

namespace kit {

// Adds a trigger SphereCollider of triggerRadius when its object has no collider. Something entering on a layer
// of triggerMask arms the fuse; damage of any kind sets it off as well.
class KitMine : public engine::Component, public DamageReceiver {
  QV_COMPONENT(KitMine)

 public:
  float triggerRadius = 0.8f;               // m
  uint32_t triggerMask = kMineTriggerMask;  // the player's body and NPC bodies
  float armTime = 0.5f;                     // s after start before stepping on it counts
  float fuseDelay = 0.25f;                  // s from being set off to the blast
  float blastRadius = 5.0f;                 // m
  float blastDamage = 200.0f;
  float blastForce = 10.0f;  // N·s per kg at the centre
  bool playerMine = false;   // laid by the player: its blast counts as the player's

  bool triggered = false;
  bool exploded = false;

  void onTriggerEnter(engine::Collider& other) override;
  void applyDamage(const DamageInfo& hit) override;
  void applyDamage(float amount);
  // Sets the fuse running (once).
  void trigger();
  engine::Routine detonateRoutine();

 protected:
  void awake() override;
  void start() override;

 private:
  float armedAt_ = 0.0f;
};

}  // namespace kit
