// Explosions: the visible and audible effect at a point, the push on nearby bodies, and blast damage.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/prefab.h"
#include "platform/kit/collision_layers.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kit {

// A blast that hurts: what grenades and mines set off (the game's explosive props run their own).
struct BlastDef {
  glm::vec3 centre{0.0f};
  float radius = 7.0f;                    // m, > 0
  float damage = 150.0f;                  // at the centre; falls off linearly to 0 at the radius
  float force = 12.0f;                    // N·s per kg of a simulated body at the centre
  float upwardsModifier = 3.0f;           // m the push centre is lowered, so bodies are lifted
  uint32_t layerMask = kBlastSearchMask;  // what the blast looks for
  engine::GameObject* attacker = nullptr;
  bool attackerIsPlayer = false;
  engine::GameObject* ignore = nullptr;  // this object and its children take nothing (the exploding thing)
};

// Damages every receiver within the radius that is in line of sight of the centre (once per receiver, by its
// nearest collider) and pushes simulated bodies. Returns how many receivers took damage.
int applyBlast(engine::World& world, const BlastDef& blast);

// On the player body or any effects object; KitPlayer names it for the world's props (its `effects` field).
class KitImpactEffects : public engine::Component {
  QV_COMPONENT(KitImpactEffects)

 public:
  engine::Prefab explosionPrefab;         // the short-lived effect object; empty makes a bare one named "Explosion"
  float effectLifetime = 2.0f;            // s before the effect object is destroyed
  engine::audio::ClipPtr explosionSound;  // played by the effect object when set (needs an AudioSystem)
  float soundVolume = 1.0f;
  float soundMaxDistance = 80.0f;  // m
  float pushForce = 6.0f;          // N·s per kg of simulated bodies at the centre; 0 pushes nothing
  float pushRadius = 5.0f;         // m
  uint32_t pushMask = kBlastPushMask;

  // --- state ---
  int explosionCount = 0;
  glm::vec3 lastExplosionPosition{0.0f};

  // Shows the explosion at `position`: the effect object (destroyed after effectLifetime), its sound and a
  // push on simulated bodies nearby. Returns the effect object.
  engine::GameObject* explosionEffect(const glm::vec3& position);
  // Only the effect object, without its sound, push or gameplay event: for a blast that sounds, pushes and tells
  // the gameplay channel by its own rules (the game's explosive props). Returns the effect object.
  engine::GameObject* explosionLook(const glm::vec3& position);
  // The effect at this component's own position (for content that binds it by name).
  void explosionEffectHere();
  // The effect object and sound plus blast damage (the blast does the pushing).
  int explode(const BlastDef& blast);

 private:
  engine::GameObject* spawnEffect(const glm::vec3& position, bool withSound = true);
};

}  // namespace kit
