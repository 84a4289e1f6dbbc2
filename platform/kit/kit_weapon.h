// One weapon in the player's hands: clip and reserve ammunition, reloading, hitscan fire, melee, thrown grenades.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/audio/clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/prefab.h"
#include "platform/kit/collision_layers.h"

namespace kit {

class KitWeaponHolder;

enum class WeaponKind {
  Hitscan,  // bullets: a ray from the view, the first collider on it takes the damage
  Melee,    // a short ray after a swing delay
  Thrown,   // grenades: a rigid body thrown from the view that explodes after a fuse
};

// One bullet's path, for the effects that show it (tracer, impact, decal, hit marker).
struct ShotTrace {
  glm::vec3 from{0.0f};    // the eye it was fired from
  glm::vec3 to{0.0f};      // where it stopped: the hit point, or the end of the range
  glm::vec3 normal{0.0f};  // the surface's normal at the hit
  bool hit = false;        // it met a collider
  bool hurt = false;       // a damage receiver took the hit (an NPC, a prop)
  engine::Ref<engine::GameObject> surface;
};

// On each weapon object listed in KitWeaponHolder's weaponOrder. Only the holder's current weapon acts on input.
class KitWeapon : public engine::Component {
  QV_COMPONENT(KitWeapon)

 public:
  // --- set on the scene object ---
  WeaponKind kind = WeaponKind::Hitscan;
  bool haveWeapon = false;                   // the player carries it and can select it
  int bulletsPerClip = 30;                   // rounds a full clip holds, >= 1
  int bulletsLeft = 30;                      // rounds in the clip
  int ammo = 90;                             // reserve ammunition
  float damage = 25.0f;                      // hit points per bullet (per pellet)
  int projectileCount = 1;                   // pellets per shot, >= 1
  float range = 200.0f;                      // m
  float fireRate = 8.0f;                     // shots per second, > 0
  bool automatic = true;                     // fires while held; otherwise once per press
  float spread = 0.5f;                       // degrees of random deviation per shot
  float zoomSpread = 0.1f;                   // while zoomed
  float hitForce = 3.0f;                     // N·s pushed into a simulated body that is hit
  float reloadTime = 1.8f;                   // s
  float readyTime = 0.6f;                    // s after a switch before it can fire (or the camera aims with it)
  float recoilUp = 1.2f;                     // degrees of view kick per shot
  float recoilSide = 0.4f;                   // degrees of random sideways kick
  bool canZoom = true;                       // the zoom input aims down the sights
  bool silentShots = false;                  // fires silently: NPCs do not hear it
  bool aimFirstPersonInThirdPerson = false;  // the camera drops to first person to aim with it
  uint32_t hitMask = kPlayerShotMask;        // what bullets hit (not the player's own layer)
  // Melee
  float meleeDelay = 0.25f;  // s from the press to the blow
  float meleeRange = 1.6f;   // m
  float meleeDamage = 50.0f;
  float meleeCooldown = 0.6f;  // s between swings
  // Thrown
  float throwSpeed = 14.0f;    // m/s along the view, plus a little upwards
  float fuseTime = 3.0f;       // s after the throw
  float pullTime = 0.35f;      // s between the press and the throw
  float blastRadius = 7.0f;    // m
  float blastDamage = 150.0f;  // at the centre, falling off linearly
  float blastForce = 12.0f;    // N·s per kg of a body at the centre
  float grenadeMass = 0.4f;    // kg
  // Effects
  engine::audio::ClipPtr fireSound;    // played on the holder's audio source, if it has one
  engine::audio::ClipPtr reloadSound;  // played there as a reload starts
  int decalPool = -1;                  // KitObjectPool index of bullet-hole decals; -1 for none

  // --- state ---
  bool reloading = false;
  float shotStartTime = -10.0f;       // game time of the last shot, s
  float lastTriggerRelease = -10.0f;  // game time the fire input was last released, s
  float meleeSwingDelay = 0.0f;       // s left before a swing's blow lands; 0 when not swinging
  int shotsFired = 0;
  std::vector<ShotTrace> lastTraces;  // the last shot's (or swing's) bullets, one per pellet

  // Fires one shot now if the weapon can (ready, not reloading, rounds in the clip). True when it fired.
  bool fire();
  // Starts the reload routine if the clip is not full and there is reserve ammunition. True when it started.
  bool reload();
  engine::Routine reloadRoutine();
  // Starts a melee swing; true when it started.
  bool meleeSwing();
  // Throws one grenade from the reserve now (Thrown weapons); true when one was thrown.
  bool throwGrenade();

  KitWeaponHolder* holder() const;
  bool isCurrent() const;
  // Ready: switched to more than readyTime ago and not reloading.
  bool ready() const;

 protected:
  void update() override;
  void onDisable() override;

 private:
  // Zero-argument forms for the method table.
  void fireByName();
  void reloadByName();
  void meleeByName();
  void throwByName();
  bool hitscan(float damage, float range, float spreadDeg, int rays);
  // Tells the gameplay event channel the player fired (NPCs listen for it unless the gun is silent).
  void postShot();
  float nextFireTime_ = 0.0f;
  float nextMeleeTime_ = 0.0f;
  mutable engine::Ref<KitWeaponHolder> holder_;
  friend class KitWeaponHolder;
};

}  // namespace kit
