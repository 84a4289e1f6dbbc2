// What can be hurt: the damage entry point that weapons, blasts, arrows, NPC attacks and mines call.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/physics/physics_types.h"

namespace engine {
class GameObject;
}

namespace kit {

// One hit, as the thing that dealt it describes it.
struct DamageInfo {
  float amount = 0.0f;                       // hit points to take away, >= 0
  engine::GameObject* attacker = nullptr;    // who dealt it (the player's body, an NPC); null for none
  bool attackerIsPlayer = false;             // the player dealt it (weapons, thrown grenades, the player's mines)
  glm::vec3 point{0.0f};                     // world position of the hit, m
  glm::vec3 direction{0.0f};                 // travel direction of the shot or blast push; zero when none
  bool explosion = false;                    // a blast, not a bullet or a blow
  float force = 0.0f;                        // push for bodies that react to hits (N·s), >= 0
  engine::physics::ColliderHandle collider;  // the collider that was hit, when the hit came from a query
};

// Implemented by components that take damage: KitPlayer, KitBreakable, KitFallingProp, KitMine, the NPC
// damage receivers and hit zones, and the game's explosive props. Callers find it with findDamageReceiver.
// Called on the main thread outside any physics callback; the receiver may destroy its own object.
class DamageReceiver {
 public:
  virtual ~DamageReceiver() = default;
  virtual void applyDamage(const DamageInfo& hit) = 0;
};

// The hit-point rule of everything that gives way once its hit points run out (breakables, falling props, the
// game's explosive props): a hit of `amount` comes off `hitPoints` when it is a real hit (finite and above 0;
// anything else changes nothing and returns false). Returns whether a real hit leaves the hit points at or below
// 0, whether this hit or an earlier one used them up.
bool takeHit(float& hitPoints, float amount);

// A hit known only by its amount (scripted damage by name, an explosive's blast): no attacker, no direction.
DamageInfo amountOnly(float amount, const glm::vec3& point = glm::vec3(0.0f));

// The first enabled receiver on `hitObject` or, failing that, on its nearest ancestor that has one
// (a limb's hit zone before the body's damage receiver). Null when none.
DamageReceiver* findDamageReceiver(engine::GameObject& hitObject);

// Convenience for the common call: finds the receiver and applies the hit. False when there is none.
bool dealDamage(engine::GameObject& hitObject, const DamageInfo& hit);

}  // namespace kit
