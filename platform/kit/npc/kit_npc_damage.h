// An NPC's hit points: takes damage, alerts its agent against whoever hurt it, and handles its death.
#pragma once

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/core/prefab.h"
#include "platform/kit/damage.h"

namespace kit {

class NpcAgent;

// Sits on the NPC's root object beside its NpcAgent. At death, in this order: the death event fires (once),
// the voice stops, the agent leaves the registry and its spawner, the navigation agent stops and is switched
// off, the agent's routines stop and the agent is switched off (so others drop it as a target), then the
// body is disposed of: replaced by `deadReplacement` when set, otherwise its colliders are switched off, it
// topples over and it is removed `bodyLifetime` seconds later.
class KitNpcDamage : public engine::Component, public DamageReceiver {
  QV_COMPONENT(KitNpcDamage)
 public:
  // Share of the hit points the NPC had when enabled below which a hit turns it against its attacker.
  static constexpr float kAlertHealthShare = 0.65f;

  float hitPoints = 100.0f;    // may go below 0 on the killing hit
  float bodyLifetime = 10.0f;  // s the fallen body stays before it is removed, >= 0
  float toppleTime = 0.6f;     // s the body takes to fall over, > 0
  // Factor on the player's hits while the agent's last sight check found the player behind it (a sneak
  // attack); 1 turns it off. >= 0.
  float sneakAttackMultiplier = 1.0f;
  // Placed where the NPC died (a ragdoll or a corpse), with the NPC's pose; the NPC itself is removed at once.
  engine::Prefab deadReplacement;
  // Fires once, when the hit points reach 0. Content binds the mission controller's EnemyKilled to it; the
  // survival controller adds a listener.
  engine::Event deathEvent;
  // Played where the NPC is (AudioSource::playClipAtPoint): each hit it survives, and its death.
  engine::audio::ClipPtr hitSound;
  engine::audio::ClipPtr deathSound;
  float soundVolume = 1.0f;

  // The damage entry point of weapons, blasts and NPC attacks.
  void applyDamage(const DamageInfo& hit) override;
  // Damage without an attacker (traps, scripted hits), by name from content.
  void ApplyDamage(float amount);
  // Kills the NPC now, as a hit taking all its hit points would.
  void Die();

  bool dead() const { return dead_; }
  // Hit points when the component was last enabled.
  float enabledHitPoints() const { return enabledHitPoints_; }

 protected:
  void onEnable() override;

 private:
  void alertAgent(NpcAgent& agent, const DamageInfo& hit, float hitPointsBefore);
  void disposeBody();
  engine::Routine Topple();

  bool dead_ = false;
  float enabledHitPoints_ = 100.0f;
};

}  // namespace kit
