// The player's body: hit points, damage and death, healing, the aiming flag and the use key.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/damage.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

class KitImpactEffects;
class KitInput;
class KitMouseLook;
class KitPlayerMotor;
class KitWeaponHolder;
class Usable;

// On the player body, next to KitPlayerMotor, KitInput and KitSights. The body's layer is 11.
//
// Death: when damage takes the hit points below 1, the death routine runs once ("dieRoutine"): it calls the
// registered player-death hooks (mission controller, then survival controller). Further damage while below 1
// only sets the hit points to 0. When something (a revive) puts the hit points back to 1 or more, the player
// counts as alive again and a later fall below 1 runs the routine again.
class KitPlayer : public engine::Component, public DamageReceiver {
  QV_COMPONENT(KitPlayer)

 public:
  // --- set on the scene object ---
  float hitPoints = 100.0f;
  // Played on the body's AudioSource, if it has one: each hit that hurts, and the death.
  engine::audio::ClipPtr hurtSound;
  engine::audio::ClipPtr deathSound;
  float maximumHitPoints = 100.0f;
  bool invulnerable = false;
  engine::Ref<engine::GameObject> weaponObj;    // carries KitWeaponHolder and KitWeaponSway
  engine::Ref<engine::GameObject> cameraPivot;  // carries KitMouseLook and KitCameraAnims; the view
  engine::Ref<KitImpactEffects> effects;        // the explosion effect the world's props and grenades use
  engine::Ref<engine::GameObject> useReticle;   // switched on while the use ray rests on something usable
  float useRange = 2.5f;                        // m, > 0
  uint32_t useLayerMask = kPlayerUseMask;       // what the use ray tests (not the player)
  bool detachRoot = false;                      // take the body out of its container object at start (root-detached)

  // --- state ---
  bool zoomed = false;        // aiming down the sights (the zoom input held with a weapon that aims)
  bool rootDetached = false;  // the body was taken out of its container object at start
  bool dead = false;          // the death routine has run for the current fall below 1
  int deathCount = 0;         // times the death routine has run
  bool useReticleVisible = false;
  float lastDamageTime = -10.0f;  // game time of the last damage taken, s
  // Where the last damage came from (the attacker's position at the time); valid when lastDamageHasSource.
  glm::vec3 lastDamageFrom{0.0f};
  bool lastDamageHasSource = false;
  float painAmount = 0.0f;        // 0..1 screen pain, decays; smaller in third person

  // Damage from NPC attacks, blasts, falls, kill volumes: (amount, no attacker, false) is the usual call.
  void applyDamage(float amount, engine::GameObject* attacker = nullptr, bool explosion = false);
  void applyDamage(const DamageInfo& hit) override;
  // Adds hit points up to the maximum (health pickups); ignored while dead.
  void heal(float amount);
  // The death routine, started by damage; public so content can name it.
  engine::Routine dieRoutine();

  KitPlayerMotor* motor() const;
  KitInput* input() const;
  KitMouseLook* mouseLook() const;
  KitWeaponHolder* weaponHolder() const;
  // What the use ray rests on this frame (null when nothing usable).
  Usable* useTarget() const;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void applyDamageByName(float amount);  // the method table's one-argument form
  void updateUse();
  engine::Ref<engine::Component> useTarget_;  // the usable component under the use ray
  mutable engine::Ref<KitMouseLook> mouseLook_;
};

}  // namespace kit
