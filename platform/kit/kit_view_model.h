// The gun as the player sees it in first person: held at rest, kicked back by each shot, lowered and
// turned through a reload, raised to the eye while aiming (through the scope, for a scoped gun), with a
// muzzle flash after each shot. Hidden while the camera is in third person.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class Camera;
class MeshRenderer;
}  // namespace engine

namespace kit {

class KitWeapon;

// On the gun's model object, a child of the weapon object (which carries the KitWeapon). Drives its own
// local transform, its muzzle flash's visibility and, while it is the weapon in hand, the camera's field
// of view.
class KitViewModel : public engine::Component {
  QV_COMPONENT(KitViewModel)
 public:
  glm::vec3 restPosition{0.13f, -0.14f, 0.36f};  // m from the eye
  glm::vec3 aimPosition{0.0f, -0.065f, 0.26f};  // aiming: the sights on the view's centre
  float recoilBack = 0.045f;                    // m a shot pushes the gun back
  float recoilPitch = 7.0f;                     // degrees a shot tips the muzzle up
  float recoilReturn = 14.0f;                   // per second, exponential
  float reloadDip = 0.06f;                      // m the gun drops through a reload
  float reloadRoll = 35.0f;                     // degrees it turns over
  float flashTime = 0.05f;                      // s the muzzle flash shows after a shot
  float zoomFov = 45.0f;                        // camera field of view while aiming, degrees
  bool scope = false;                           // aims through a scope: the model hides once raised
  float aimSpeed = 10.0f;                       // per second the aim blend moves
  engine::Ref<engine::GameObject> muzzleFlash;  // shown briefly after each shot

  // --- state ---
  float aimBlend = 0.0f;  // 0 at rest, 1 aimed
  bool hiddenForThirdPerson = false;
  // True while a scoped gun is fully raised: the view shows the scope picture instead of the model.
  bool scopedIn() const { return scope && aimBlend > 0.95f; }

 protected:
  void start() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  void showModel(bool show);
  engine::Ref<KitWeapon> weapon_;
  engine::Ref<engine::Camera> camera_;
  float baseFov_ = -1.0f;
  float reloadStart_ = -1.0f;
  int shotsSeen_ = 0;
  float flashUntil_ = -1.0f;
};

}  // namespace kit
