// What the player sees of the fight: tracers from the muzzle, sparks and bullet holes where shots land, a
// hit marker when a shot hurts, a marker around the crosshair towards whoever hurt the player, and the
// scope picture while a scoped gun is raised.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class MeshRenderer;
}

namespace kit {

class KitPlayer;
class KitWeapon;

// On the player body (or any object; the player is then found in the world). The HUD objects are the
// game's widgets: switched on and off here, and the damage indicator's UiRect moved round the centre.
// Tracers, sparks and bullet holes are made only in a world that draws (one with a render registry), so
// headless runs pay for none of them; the HUD parts work in both.
class KitCombatEffects : public engine::Component {
  QV_COMPONENT(KitCombatEffects)
 public:
  engine::Ref<KitPlayer> player;
  engine::Ref<engine::GameObject> hitMarker;        // shown for hitMarkerTime after a shot that hurt
  engine::Ref<engine::GameObject> damageIndicator;  // a UiRect at the canvas centre, moved to the attacker's side
  engine::Ref<engine::GameObject> scopeOverlay;     // shown while a scoped gun is raised
  // Where tracers start while the gun in view is hidden (third person): the player figure's hand; the
  // barrel runs along its -y.
  engine::Ref<engine::GameObject> bodyMuzzle;
  float hitMarkerTime = 0.2f;      // s
  float indicatorTime = 1.2f;      // s
  float indicatorRadius = 150.0f;  // canvas units from the centre
  float tracerTime = 0.06f;        // s a tracer stays
  float tracerWidth = 0.02f;       // m
  int sparksPerHit = 4;
  float sparkTime = 0.3f;       // s
  int maxDecals = 24;           // bullet holes kept; the oldest goes first
  float decalLifetime = 20.0f;  // s
  float decalSize = 0.09f;      // m

  // --- state ---
  int shotsShown = 0;  // shots whose effects were made
  int hitsMarked = 0;  // shots that hurt something
  int decalCount() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // The side of the view the last damage came from, degrees clockwise from straight ahead.
  float indicatorAngle = 0.0f;

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  struct Particle {
    engine::Ref<engine::GameObject> go;
    glm::vec3 velocity{0.0f};
    float born = 0.0f;
    float life = 0.1f;
    glm::vec4 color{1.0f};
    bool gravity = false;
    bool fades = true;
  };
  void showShot(const KitWeapon& weapon, bool drawing);
  void spawnTracer(const glm::vec3& from, const glm::vec3& to);
  void spawnSparks(const glm::vec3& at, const glm::vec3& normal, bool flesh);
  void placeDecal(const glm::vec3& at, const glm::vec3& normal, engine::GameObject* surface);
  void updateParticles(float now, float dt);
  void updateIndicator(float now);
  glm::vec3 muzzleOf(const KitWeapon& weapon) const;

  engine::Ref<KitWeapon> lastWeapon_;
  int lastShots_ = 0;
  float hitUntil_ = -1.0f;
  float lastDamageSeen_ = -10.0f;
  float indicatorUntil_ = -1.0f;
  std::vector<Particle> particles_;
  std::vector<engine::Ref<engine::GameObject>> decals_;
  size_t nextDecal_ = 0;
};

}  // namespace kit
