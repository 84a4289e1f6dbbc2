// A health pack: the player walks into it or uses it, is healed, the objective is reported, and it is gone.
#pragma once

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/physics/collider.h"
#include "platform/kit/hooks.h"

namespace kit {

class KitPlayer;

// Adds a trigger SphereCollider of pickupRadius when its object has no collider. Tag its object "Usable" so the
// camera's collision test ignores it.
class KitHealthPickup : public engine::Component, public Usable {
  QV_COMPONENT(KitHealthPickup)

 public:
  float healthToAdd = 50.0f;
  float pickupRadius = 0.6f;           // m
  bool pickUpOnTouch = true;           // walking into it picks it up; otherwise only the use key does
  bool onlyWhenHurt = false;           // leave it lying while the player is at full health
  bool reportsObjective = true;        // taking it reports the level's objective
  engine::audio::ClipPtr pickupSound;  // played by the player's AudioSource if it has one

  bool pickedUp = false;

  // Heals `player`, reports the objective and removes the pickup. False when it was not taken.
  bool pickUp(KitPlayer& player);

  void onTriggerEnter(engine::Collider& other) override;
  bool canUse() const override;
  void useCommand() override;

 protected:
  void awake() override;
};

}  // namespace kit
