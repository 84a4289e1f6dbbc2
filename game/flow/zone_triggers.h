// Three small components that tie level geometry to the flow: the health bar of an explosive objective, a
// zone that sends the player back to a respawn point, and the survival mode's kill trigger.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform_ref.h"

namespace engine {
class Image;
}

namespace game {

class ExplosiveObject;

// A bar of the watched explosive's remaining hit points that always faces the player (on a world canvas).
class objectveHealth : public engine::Component {
  QV_COMPONENT(objectveHealth)

 public:
  // --- set on the scene object ---
  engine::Ref<ExplosiveObject> Script1;  // the watched objective
  engine::TransformRef Player;           // what the bar faces; the main camera's player when left empty
  engine::Ref<engine::Image> HealthBar;  // fill 1 = full health

  // --- state ---
  float initialHitPoints = 0.0f;  // Script1's hit points at start

 protected:
  void start() override;
  void update() override;
};

// Whatever enters its trigger volume sends the player back to a respawn point ("Touch" in the log).
class deathZone : public engine::Component {
  QV_COMPONENT(deathZone)

 public:
  // --- set on the scene object ---
  engine::Ref<engine::GameObject> Player;  // the player's body; the object tagged "Player" when left empty
  engine::TransformRef Player_Postion;     // the respawn point (its position only)

  void onTriggerEnter(engine::Collider& other) override;

 protected:
  void start() override;
};

// The survival mode's kill trigger: every collider that enters counts as a kill of the survival controller (when
// one runs), and an enemy that touches it is removed without its own death event, so it counts only here.
class CollisionDetection : public engine::Component {
  QV_COMPONENT(CollisionDetection)

 public:
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
