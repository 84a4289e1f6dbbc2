// Explosive props: a damageable prop that blows up when its hit points run out, hurting and pushing what it can
// see within its radius and setting off other explosives, then going back to its pool or removing itself. A prop
// tagged "Destroy" is a mission objective instead: it never explodes, and once its hit points run out each hit
// shows its first child and reports the objective.
#pragma once

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform_ref.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/damage.h"

namespace engine {
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace engine

namespace kit {
class KitImpactEffects;
}

namespace game {

// Where a prop stands, from its two flags (the objective variant stays Intact).
enum class ExplosiveState {
  Intact,     // neither flag: can be set off
  Detonated,  // waiting out damageDelay before the blast
  Exploded,   // the blast happened; its sound plays out before the clean-up
};

// Needs on its own object: a collider, a MeshRenderer, a MeshCollider (switched off after the blast of a scene
// prop) and an AudioSource carrying the explosion sound. A prop tagged "Destroy" needs a first child, inactive at
// first. Damage reaches it through kit::DamageReceiver (the kit's weapons, arrows, NPC attacks, mines, blasts).
class ExplosiveObject : public engine::Component, public kit::DamageReceiver {
  QV_COMPONENT(ExplosiveObject)

 public:
  // --- set on the scene object (defaults as given) ---
  engine::Ref<kit::KitImpactEffects> EffectsComponent;  // found through the main camera's player at start
  float hitPoints = 100.0f;                             // may go below 0
  float initialHitPoints = 100.0f;                      // hitPoints at start; restored on reuse
  float explosionDamage = 200.0f;                       // at the blast's centre
  float damageDelay = 0.2f;                             // s from detonation to the blast; 0: at once
  float damageAmt = 0.0f;                               // the damage of the target being processed
  float blastForce = 15.0f;                             // push per kg of the target's mass
  float radius = 7.0f;                                  // m
  uint32_t blastMask = kit::kBlastSearchMask;           // layers the blast looks for
  engine::TransformRef myTransform;
  bool detonated = false;
  bool exploded = false;
  int objectPoolIndex = 0;  // the KitObjectPool index it came from; 0 for a prop placed in the scene
  engine::Ref<engine::AudioSource> aSource;
  engine::Ref<engine::Collider> hitCollider;    // the target being processed
  engine::Ref<engine::Rigidbody> hitRigidbody;  // the target being pushed
  // Fired at the blast, after the effect and before the damage: where a look (a flash, a scorch mark) attaches.
  engine::Event onExploded;

  ExplosiveState state() const;

  // Takes `damage` off the hit points (see the class comment). Content and the kit's float callers use it.
  void ApplyDamage(float damage);
  // kit::DamageReceiver: the same, remembering whether the player dealt it (the blast says so on the channel).
  void applyDamage(const kit::DamageInfo& hit) override;
  // Back to intact: full hit points, both flags clear, the mesh renderer on.
  void ResetExplosive();

  engine::Routine DetonateRoutine();
  engine::Routine CleanupRoutine();

 protected:
  void start() override;

 private:
  void hit(float damage, bool byPlayer);
  void goOffNow();
  void blast();
  void damageTarget(engine::GameObject& target, bool byPlayer);

  bool setOffByPlayer_ = false;  // the hit that set it off came from the player (or a blast of theirs)
};

}  // namespace game
